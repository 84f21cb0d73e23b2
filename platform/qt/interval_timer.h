#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace quenwick::platform {

// A repeating timer whose ticks fall on fixed deadlines, start + k * interval.
// A late tick neither delays the next one nor a timer started from its handler
// (started "from" the tick's scheduled time), so a chain of timers keeps to its
// timeline. Long waits end a little early and finish with a short one, since
// the kernel may add 0.1% of a wait as slack.
class IntervalTimer final : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    IntervalTimer(std::chrono::milliseconds interval, QObject *parent);

    // The first tick comes one interval after `from`.
    void start(Clock::time_point from);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

signals:
    void tick(IntervalTimer::Clock::time_point scheduled);

private:
    void arm();
    void onTimeout();

    std::chrono::milliseconds m_interval;
    Clock::time_point m_next;
    QTimer m_timer;
};

} // namespace quenwick::platform
