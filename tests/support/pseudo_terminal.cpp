/*
 * Gives tests the master side of a pseudo-terminal whose slave path the program can open like a
 * serial port. The constructor opens a non-blocking master, makes the slave openable, records its
 * path and switches the line to raw mode. Reads and writes call the non-blocking system calls in a
 * loop and use poll to wait when nothing can move, within a deadline or quiet period. After
 * closeMaster the descriptor is -1, and every method then stops at once.
 */
#include "pseudo_terminal.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace quenwick::testing {

namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::runtime_error(std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno));
}

// Waits until the descriptor is ready for `events`; false on timeout or hang-up.
bool waitReady(int fd, short events, int timeoutMs)
{
    // A hang-up sets POLLHUP, which is not among the requested events, so a hang-up alone makes
    // this return false.
    pollfd entry{fd, events, 0};
    int result = 0;
    do {
        // A retry after a signal waits the whole timeoutMs again, not what was left of it.
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0 && (entry.revents & events);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    // Non-blocking, so that no read or write can hang a test; all waiting goes through poll.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        fail("posix_openpt");
    // The slave device cannot be opened until it is granted and unlocked.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        ::close(m_master);
        fail("grantpt/unlockpt");
    }
    const char *name = ::ptsname(m_master);
    if (!name) {
        ::close(m_master);
        fail("ptsname");
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // On a pseudo-terminal the master sets and reports the slave's line settings.
    termios settings{};
    if (::tcgetattr(m_master, &settings) != 0) {
        ::close(m_master);
        fail("tcgetattr");
    }
    ::cfmakeraw(&settings);
    if (::tcsetattr(m_master, TCSANOW, &settings) != 0) {
        ::close(m_master);
        fail("tcsetattr");
    }
}

PseudoTerminal::~PseudoTerminal()
{
    closeMaster();
}

QByteArray PseudoTerminal::read(int count, int timeoutMs)
{
    QByteArray received;
    // Each poll gets only the time left: with timeoutMs 500 and 300 already used, the next wait is
    // 200.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_master >= 0 && received.size() < count) {
        if (!waitReady(m_master, POLLIN, int(deadline.remainingTime())))
            break;
        char buffer[256];
        // For count 300 the first read asks for up to 256 bytes, and a later one for the remaining
        // 44.
        const auto wanted = std::min<qsizetype>(qsizetype(sizeof buffer), count - received.size());
        const ssize_t got = ::read(m_master, buffer, size_t(wanted));
        if (got > 0)
            received.append(buffer, got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            break; // EIO: the slave side is closed and nothing is left to read
    }
    return received;
}

QByteArray PseudoTerminal::readUntilQuiet(int quietMs)
{
    QByteArray received;
    // Each wait restarts the quiet period, so this keeps reading for as long as data keeps
    // arriving.
    while (m_master >= 0 && waitReady(m_master, POLLIN, quietMs)) {
        char buffer[256];
        const ssize_t got = ::read(m_master, buffer, sizeof buffer);
        if (got > 0)
            received.append(buffer, got);
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return received;
}

bool PseudoTerminal::write(const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        // A partial write only advances done; the rest is sent on the next pass.
        const ssize_t put = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (put > 0) {
            done += put;
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // A full line (EAGAIN) or an empty write waits for room, within whatever time is left.
        if (!waitReady(m_master, POLLOUT, int(deadline.remainingTime())))
            return false;
    }
    // An empty bytes array gives true without any write.
    return done == bytes.size();
}

qsizetype PseudoTerminal::writeWhatFits(const QByteArray &bytes)
{
    qsizetype done = 0;
    // Unlike write, this never polls, so the first EAGAIN ends it.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t put = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (put > 0)
            done += put;
        else if (put == 0 || errno != EINTR)
            break; // EAGAIN: the line is full
    }
    return done;
}

std::optional<termios> PseudoTerminal::lineSettings() const
{
    termios settings{};
    // After closeMaster the settings can no longer be read, so this gives nullopt.
    if (m_master < 0 || ::tcgetattr(m_master, &settings) != 0)
        return std::nullopt;
    return settings;
}

void PseudoTerminal::closeMaster()
{
    // Calling it twice is harmless, so the destructor can run after an explicit hang-up.
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

} // namespace quenwick::testing
