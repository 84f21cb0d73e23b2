// The Qt timers: one that keeps to its schedule in real time, and the Qt
// toolkit switching timers on from a tick's handler, where a stage counts from
// the time its tick counts as, not from when the handler ran.

#include "platform/qt/interval_timer.h"
#include "platform/qt/qt_toolkit.h"
#include "test_main.h"

#include <QWidget>

#include <vector>

using namespace quenwick;

using namespace std::chrono_literals;
using platform::IntervalTimer;

namespace {

// duration_cast truncates toward zero, so 499.9 ms counts as 499.
int msBetween(IntervalTimer::Clock::time_point from, IntervalTimer::Clock::time_point to)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

} // namespace

class TestIntervalTimer : public QObject {
    Q_OBJECT

private slots:
    void qtTimerTicksNeverEarlyAndChainsFromTheTick();
    void aStageStartedFromATickCountsFromItsTime_data();
    void aStageStartedFromATickCountsFromItsTime();
};

void TestIntervalTimer::qtTimerTicksNeverEarlyAndChainsFromTheTick()
{
    // Both timers have no parent; they live on this stack frame and are destroyed with it.
    IntervalTimer first(50ms, nullptr);
    IntervalTimer chained(30ms, nullptr);
    std::vector<IntervalTimer::Clock::time_point> firstTicks;
    std::vector<IntervalTimer::Clock::time_point> chainedTicks;
    bool neverEarly = true;

    // Each tick carries the time it counts as. The handler must never run before that time. The
    // second tick of the first timer stops it and starts the chained timer from that tick's time,
    // not from now.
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

    // The first timer counts from this instant, so its first deadline is start plus 50 ms.
    const auto start = IntervalTimer::Clock::now();
    first.start(start);
    // Runs the event loop until the chained timer has ticked twice, or QTRY's timeout passes.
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

void TestIntervalTimer::aStageStartedFromATickCountsFromItsTime_data()
{
    // fromTick enables Timer2 inside Timer1's tick handler; nestedTick raises Timer3's tick inside
    // that handler first; alreadyOn enables Timer2 before the tick.
    QTest::addColumn<bool>("fromTick");
    QTest::addColumn<bool>("nestedTick");
    QTest::addColumn<bool>("alreadyOn");

    QTest::newRow("from a tick: its time, not now") << true << false << false;
    QTest::newRow("from a tick, after another ran nested inside it") << true << true << false;
    QTest::newRow("outside any tick: now") << false << false << false;
    QTest::newRow("already on: its schedule stays") << true << false << true;
}

void TestIntervalTimer::aStageStartedFromATickCountsFromItsTime()
{
    QFETCH(bool, fromTick);
    QFETCH(bool, nestedTick);
    QFETCH(bool, alreadyOn);

    // Ticks are raised by hand, each as having come at a chosen time: long
    // enough ago that counting from now instead shows at once.
    const auto tickTime = IntervalTimer::Clock::now() - 300ms;
    platform::QtToolkit toolkit;
    IntervalTimer *nested = nullptr;
    // Timer1's handler. When nestedTick is set, the later nested tick, at tickTime plus 200 ms,
    // must not become the time that Timer2 counts from.
    const auto startStage = [&] {
        if (nestedTick) // as when the handler processes events and another tick comes
            emit nested->tick(tickTime + 200ms);
        toolkit.setTimerEnabled(QStringLiteral("Timer2"), true);
    };
    // Three timers, all off at the start: Timer1 (1000 ms) raises the tick, Timer2 (500 ms) is the
    // stage, and Timer3 (100 ms) supplies the nested tick.
    platform::WindowLayout layout{.name = QStringLiteral("frmTimers"), .clientWidth = 1500, .clientHeight = 1500};
    layout.timers = {{QStringLiteral("Timer1"), 1000, false},
                     {QStringLiteral("Timer2"), 500, false},
                     {QStringLiteral("Timer3"), 100, false}};
    toolkit.open({layout,
                  {{QStringLiteral("Timer1_Timer"), startStage}, {QStringLiteral("Timer3_Timer"), [] {}}},
                  {{QStringLiteral("Timer2"), platform::UsedAs::Timer}}});
    // Finds the IntervalTimer that the toolkit created under the timer's name in the window.
    const auto timer = [&](const char *name) { return toolkit.window()->findChild<IntervalTimer *>(name); };
    nested = timer("Timer3");
    IntervalTimer *stage = timer("Timer2");

    const auto before = IntervalTimer::Clock::now();
    if (alreadyOn)
        toolkit.setTimerEnabled(QStringLiteral("Timer2"), true);
    // Timer2's due time before the tick, compared only in the alreadyOn case.
    const auto onBefore = stage->due();
    if (fromTick)
        emit timer("Timer1")->tick(tickTime);
    else
        toolkit.setTimerEnabled(QStringLiteral("Timer2"), true);
    const auto after = IntervalTimer::Clock::now();

    QVERIFY(stage->isActive());
    if (alreadyOn) {
        // Enabling a timer that is already on leaves its due time unchanged.
        QCOMPARE(msBetween(onBefore, stage->due()), 0);
    } else if (fromTick) {
        // Exactly one 500 ms interval after the outer tick's time, even when the nested tick came
        // in between.
        const int dueAfterTick = msBetween(tickTime, stage->due());
        QVERIFY2(dueAfterTick == 500, qPrintable(QStringLiteral("Timer2 is due %1 ms after the tick's time, not one "
                                                                "500 ms interval: it counted from another time than "
                                                                "the tick's, such as when its handler ran")
                                                     .arg(dueAfterTick)));
    } else {
        // Outside any tick the stage counts from the call, so its due time lies 500 ms after some
        // instant between before and after.
        QVERIFY2(stage->due() >= before + 500ms && stage->due() <= after + 500ms,
                 qPrintable(QStringLiteral("due %1 ms after the call").arg(msBetween(before, stage->due()))));
    }
}

QUENWICK_TEST_MAIN(TestIntervalTimer)
#include "tst_interval_timer.moc"
