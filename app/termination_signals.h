#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace quenwick::app {

// Turns SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in a terminal, a logout) into a
// call of `onSignal` from the event loop, where the program can end in order:
// a signal handler itself may do almost nothing. One instance at a time; the
// signals' previous handling comes back when it is destroyed.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    void drain();

    std::function<void()> m_onSignal;
    int m_pair[2] = {-1, -1}; // the handler writes to [1], the notifier reads [0]
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quenwick::app
