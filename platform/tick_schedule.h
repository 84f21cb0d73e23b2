#pragma once

#include <chrono>

namespace quenwick::platform {

// When a repeating timer ticks. On time, ticks fall on fixed deadlines,
// start + k * interval, so that a tick a little late shifts neither the next
// one nor a timer started from its handler. After a stall (the process was
// stopped, say) the missed ticks are not made up: one late tick fires, and the
// next comes a full interval after it.
class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Later than this, a tick counts as stalled rather than late.
    static constexpr std::chrono::milliseconds stallTolerance{50};

    explicit TickSchedule(std::chrono::milliseconds interval)
        : m_interval(interval)
    {
    }

    // The first tick comes one interval after `from`.
    void start(Clock::time_point from) { m_due = from + m_interval; }
    Clock::time_point due() const { return m_due; }

    // The due tick fires at `now`. Returns the time it counts as having come:
    // its deadline when on time, `now` after a stall.
    Clock::time_point fire(Clock::time_point now);

private:
    std::chrono::milliseconds m_interval;
    Clock::time_point m_due;
};

} // namespace quenwick::platform
