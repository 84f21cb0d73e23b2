/*
 * Turns ending signals into a call from the event loop. The handler writes a byte to m_pair[1], a
 * QSocketNotifier on m_pair[0] wakes the loop, and drain empties the socket and runs the callback.
 * On Windows the class only keeps the callback.
 */
#include "termination_signals.h"

#if defined(Q_OS_WIN)

namespace quenwick::app {

// Windows ends a windowed program through its window, which already ends it in order.
TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : m_onSignal(std::move(onSignal))
{
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::drain()
{
}

} // namespace quenwick::app

#else

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quenwick::app {

namespace {

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t signalWriteEnd = -1;
std::array<struct sigaction, endingSignals.size()> previousActions{};

extern "C" void onEndingSignal(int signal)
{
    // Saved because write may set errno under the code the signal interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signal);
    // Non-blocking: with the pipe full, a signal is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : m_onSignal(std::move(onSignal))
{
    // Non-blocking, so the handler's write never stalls and drain's read loop ends once the socket
    // is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_pair) != 0)
        throw std::runtime_error("cannot create the socket pair for termination signals");
    signalWriteEnd = m_pair[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pair[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });

    struct sigaction action { };
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < endingSignals.size(); ++i)
        ::sigaction(endingSignals[i], &action, &previousActions[i]);
}

// The handlers are restored and signalWriteEnd is cleared before the sockets close, so a late
// signal cannot write to a closed, possibly reused descriptor.
TerminationSignals::~TerminationSignals()
{
    for (size_t i = 0; i < endingSignals.size(); ++i)
        ::sigaction(endingSignals[i], &previousActions[i], nullptr);
    signalWriteEnd = -1;
    m_notifier.reset(); // before the socket it watches is closed
    ::close(m_pair[0]);
    ::close(m_pair[1]);
}

void TerminationSignals::drain()
{
    char bytes[16];
    // Signals that arrive before the loop wakes leave several bytes; reading them all here makes
    // one callback.
    while (::read(m_pair[0], bytes, sizeof bytes) > 0) { }
    m_onSignal();
}

} // namespace quenwick::app

#endif
