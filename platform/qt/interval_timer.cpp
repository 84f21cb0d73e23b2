#include "interval_timer.h"

namespace quenwick::platform {

using namespace std::chrono_literals;

namespace {
// Longer waits stop this much short of the deadline: more than the kernel's
// slack on any interval the program uses, and a short final wait has next to none.
constexpr auto approach = 10ms;
} // namespace

IntervalTimer::IntervalTimer(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , m_schedule(interval)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::onTimeout);
}

void IntervalTimer::start(Clock::time_point from)
{
    m_schedule.start(from);
    arm();
}

void IntervalTimer::stop()
{
    m_timer.stop();
}

void IntervalTimer::arm()
{
    const auto remaining = m_schedule.due() - Clock::now();
    const auto wait = remaining > 2 * approach ? remaining - approach : remaining;
    m_timer.start(std::max(0ms, std::chrono::ceil<std::chrono::milliseconds>(wait)));
}

void IntervalTimer::onTimeout()
{
    const Clock::time_point now = Clock::now();
    if (now < m_schedule.due()) {
        arm();
        return;
    }
    const Clock::time_point counted = m_schedule.fire(now);
    arm();
    emit tick(counted);
}

} // namespace quenwick::platform
