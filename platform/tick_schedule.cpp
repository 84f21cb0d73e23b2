/*
 * Counts each tick at its deadline unless more than stallTolerance late, then restarts from now.
 */
#include "tick_schedule.h"

namespace quenwick::platform {

TickSchedule::Clock::time_point TickSchedule::fire(Clock::time_point now)
{
    const Clock::time_point counted = now - m_due > stallTolerance ? now : m_due;
    m_due = counted + m_interval;
    return counted;
}

} // namespace quenwick::platform
