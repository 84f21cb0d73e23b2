// Ticks fall on fixed deadlines: a late handler shifts neither the next tick of
// its own timer nor the first tick of a timer it starts.

#include "platform/qt/interval_timer.h"

#include <QTest>

#include <thread>
#include <vector>

using namespace quenwick;

using namespace std::chrono_literals;
using platform::IntervalTimer;

class TestIntervalTimer : public QObject {
    Q_OBJECT

private slots:
    void lateTicksShiftNoDeadline();
};

void TestIntervalTimer::lateTicksShiftNoDeadline()
{
    IntervalTimer first(50ms, nullptr);
    IntervalTimer chained(30ms, nullptr);
    std::vector<IntervalTimer::Clock::time_point> firstTicks;
    std::vector<IntervalTimer::Clock::time_point> chainedTicks;
    bool neverEarly = true;

    connect(&first, &IntervalTimer::tick, this, [&](IntervalTimer::Clock::time_point scheduled) {
        neverEarly = neverEarly && IntervalTimer::Clock::now() >= scheduled;
        firstTicks.push_back(scheduled);
        std::this_thread::sleep_for(20ms); // a slow handler
        if (firstTicks.size() == 2) {
            first.stop();
            chained.start(scheduled);
        }
    });
    connect(&chained, &IntervalTimer::tick, this, [&](IntervalTimer::Clock::time_point scheduled) {
        neverEarly = neverEarly && IntervalTimer::Clock::now() >= scheduled;
        chainedTicks.push_back(scheduled);
        if (chainedTicks.size() == 2)
            chained.stop();
    });

    const auto start = IntervalTimer::Clock::now();
    first.start(start);
    QTRY_COMPARE(chainedTicks.size(), size_t(2));

    QCOMPARE(firstTicks, (std::vector{start + 50ms, start + 100ms}));
    QCOMPARE(chainedTicks, (std::vector{start + 130ms, start + 160ms}));
    QVERIFY(neverEarly);
    QVERIFY(!first.isActive());
    QVERIFY(!chained.isActive());
}

QTEST_GUILESS_MAIN(TestIntervalTimer)
#include "tst_interval_timer.moc"
