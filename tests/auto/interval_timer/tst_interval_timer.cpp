// When a timer ticks: the schedule's rule on exact times, then the Qt timer
// that keeps to it, in real time.

#include "platform/qt/interval_timer.h"
#include "platform/tick_schedule.h"

#include <QTest>

#include <vector>

using namespace quenwick;

using namespace std::chrono_literals;
using platform::IntervalTimer;
using platform::TickSchedule;

namespace {

TickSchedule::Clock::time_point at(int ms)
{
    return TickSchedule::Clock::time_point(std::chrono::milliseconds(ms));
}

} // namespace

class TestIntervalTimer : public QObject {
    Q_OBJECT

private slots:
    void lateTicksKeepDeadlinesStallsAreNotMadeUp_data();
    void lateTicksKeepDeadlinesStallsAreNotMadeUp();
    void qtTimerTicksNeverEarlyAndChainsFromTheTick();
};

void TestIntervalTimer::lateTicksKeepDeadlinesStallsAreNotMadeUp_data()
{
    QTest::addColumn<QList<int>>("firedAtMs");
    QTest::addColumn<QList<int>>("countedAtMs");
    QTest::addColumn<int>("nextDueMs");

    // A 50 ms timer started at 0.
    QTest::newRow("on time") << QList<int>{50, 100} << QList<int>{50, 100} << 150;
    QTest::newRow("a slow handler: 20 ms late") << QList<int>{70, 100} << QList<int>{50, 100} << 150;
    QTest::newRow("late by the whole tolerance") << QList<int>{100, 150} << QList<int>{50, 100} << 150;
    QTest::newRow("a stall: one late tick, then a full interval")
        << QList<int>{1650, 1700} << QList<int>{1650, 1700} << 1750;
    QTest::newRow("just past the tolerance") << QList<int>{101} << QList<int>{101} << 151;
}

void TestIntervalTimer::lateTicksKeepDeadlinesStallsAreNotMadeUp()
{
    QFETCH(QList<int>, firedAtMs);
    QFETCH(QList<int>, countedAtMs);
    QFETCH(int, nextDueMs);

    TickSchedule schedule(50ms);
    schedule.start(at(0));
    QList<int> counted;
    for (const int ms : firedAtMs)
        counted.append(int(
            std::chrono::duration_cast<std::chrono::milliseconds>(schedule.fire(at(ms)).time_since_epoch()).count()));
    QCOMPARE(counted, countedAtMs);
    QCOMPARE(schedule.due(), at(nextDueMs));
}

void TestIntervalTimer::qtTimerTicksNeverEarlyAndChainsFromTheTick()
{
    IntervalTimer first(50ms, nullptr);
    IntervalTimer chained(30ms, nullptr);
    std::vector<IntervalTimer::Clock::time_point> firstTicks;
    std::vector<IntervalTimer::Clock::time_point> chainedTicks;
    bool neverEarly = true;

    connect(&first, &IntervalTimer::tick, this, [&](IntervalTimer::Clock::time_point counted) {
        neverEarly = neverEarly && IntervalTimer::Clock::now() >= counted;
        firstTicks.push_back(counted);
        if (firstTicks.size() == 2) {
            first.stop();
            chained.start(counted);
        }
    });
    connect(&chained, &IntervalTimer::tick, this, [&](IntervalTimer::Clock::time_point counted) {
        neverEarly = neverEarly && IntervalTimer::Clock::now() >= counted;
        chainedTicks.push_back(counted);
        if (chainedTicks.size() == 2)
            chained.stop();
    });

    const auto start = IntervalTimer::Clock::now();
    first.start(start);
    QTRY_COMPARE(chainedTicks.size(), size_t(2));

    // On time these are exact deadlines (50, 100, 130, 160 ms); on a busy
    // machine a stalled tick may count later, but never sooner.
    QVERIFY(neverEarly);
    QVERIFY(firstTicks[0] >= start + 50ms);
    QVERIFY(firstTicks[1] >= firstTicks[0] + 50ms);
    QVERIFY(chainedTicks[0] >= firstTicks[1] + 30ms);
    QVERIFY(chainedTicks[1] >= chainedTicks[0] + 30ms);
    QVERIFY(!first.isActive());
    QVERIFY(!chained.isActive());
}

QTEST_GUILESS_MAIN(TestIntervalTimer)
#include "tst_interval_timer.moc"
