#pragma once

#include "../tick_schedule.h"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace quenwick::platform {

// A repeating Qt timer that keeps to a TickSchedule. Each tick reports the time
// it counts as having come, so that a timer started from its handler can count
// from there and a chain of timers keeps to its timeline. Long waits end a
// little early and finish with a short one, since the kernel may add 0.1% of a
// wait as slack.
class IntervalTimer final : public QObject {
    Q_OBJECT
public:
    using Clock = TickSchedule::Clock;

    IntervalTimer(std::chrono::milliseconds interval, QObject *parent);

    // The first tick comes one interval after `from`.
    void start(Clock::time_point from);
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    // When the next tick is due, on schedule.
    Clock::time_point due() const { return m_schedule.due(); }

signals:
    void tick(IntervalTimer::Clock::time_point counted);

private:
    void arm();
    void onTimeout();

    TickSchedule m_schedule;
    QTimer m_timer;
};

} // namespace quenwick::platform
