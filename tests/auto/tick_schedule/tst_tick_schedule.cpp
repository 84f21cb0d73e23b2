// When a timer ticks, on exact times: late ticks keep their deadlines, a stall
// is not made up.

#include "platform/tick_schedule.h"

#include <QTest>

using namespace quenwick;

using namespace std::chrono_literals;
using platform::TickSchedule;

namespace {

// Makes a time point that many milliseconds after the clock's epoch, so the rows can use plain
// integers.
TickSchedule::Clock::time_point at(int ms)
{
    return TickSchedule::Clock::time_point(std::chrono::milliseconds(ms));
}

} // namespace

class TestTickSchedule : public QObject {
    Q_OBJECT

private slots:
    void lateTicksKeepDeadlinesStallsAreNotMadeUp_data();
    void lateTicksKeepDeadlinesStallsAreNotMadeUp();
};

void TestTickSchedule::lateTicksKeepDeadlinesStallsAreNotMadeUp_data()
{
    QTest::addColumn<QList<int>>("firedAtMs");
    QTest::addColumn<QList<int>>("countedAtMs");
    QTest::addColumn<int>("nextDueMs");

    // A 50 ms timer started at 0.
    QTest::newRow("on time") << QList<int>{50, 100} << QList<int>{50, 100} << 150;
    // The late tick at 70 still counts as 50, and the next deadlines stay on the 50 ms grid.
    QTest::newRow("a slow handler: 20 ms late") << QList<int>{70, 100} << QList<int>{50, 100} << 150;
    // Even 50 ms late is within tolerance: the tick at 100 counts as 50, and the one at 150 counts
    // as 100.
    QTest::newRow("late by the whole tolerance") << QList<int>{100, 150} << QList<int>{50, 100} << 150;
    // Far past tolerance, the tick counts at its own time, 1650, and the grid restarts from there;
    // the ticks missed in between are not replayed.
    QTest::newRow("a stall: one late tick, then a full interval")
        << QList<int>{1650, 1700} << QList<int>{1650, 1700} << 1750;
    // One millisecond past tolerance is already a stall, so the tick counts at 101 and the next is
    // due at 151.
    QTest::newRow("just past the tolerance") << QList<int>{101} << QList<int>{101} << 151;
}

void TestTickSchedule::lateTicksKeepDeadlinesStallsAreNotMadeUp()
{
    QFETCH(QList<int>, firedAtMs);
    QFETCH(QList<int>, countedAtMs);
    QFETCH(int, nextDueMs);

    // fire returns the time a tick counts as, and due gives the next deadline after all the fires.
    TickSchedule schedule(50ms);
    schedule.start(at(0));
    QList<int> counted;
    for (const int ms : firedAtMs)
        counted.append(int(
            std::chrono::duration_cast<std::chrono::milliseconds>(schedule.fire(at(ms)).time_since_epoch()).count()));
    QCOMPARE(counted, countedAtMs);
    QCOMPARE(schedule.due(), at(nextDueMs));
}

QTEST_GUILESS_MAIN(TestTickSchedule)
#include "tst_tick_schedule.moc"
