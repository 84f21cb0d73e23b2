// The link probe's wait and its log, measured on the real window and the real
// serial port over a pseudo-terminal:
//  (a) CPU time spent while the calculator stays silent for 3 s, the probe's
//      sleeping wait beside the literal busy loop it replaced;
//  (b) the time from an answer byte leaving the far end to the third log line,
//      for a far end that answers at once and one that answers after 33 ms;
//  (c) the cost of adding a 4,000-character answer to the log as it grows, by
//      appending beside reading the whole log back and setting it again.

#include "link/system/unix_serial_device.h"
#include "modal_watch.h"
#include "probe_rig.h"
#include "process_stats.h"
#include "pseudo_terminal.h"
#include "statistics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace quenwick;
using testing::ProbeRig;
using testing::WhenWaiting;

namespace {

double processCpuSeconds()
{
    return std::chrono::duration<double>(bench::cpuTime(::getpid())).count();
}

constexpr int silentMs = 3000;
constexpr int latencyProbes = 100;
constexpr int answerLimitMs = 3000;
constexpr int logAdditions = 300;
constexpr int answerLength = 4000;
const QString txtLog = QStringLiteral("txtLog");

// (a) Our probe: nobody answers; Exit ends the wait after 3 s.
double probeSilentCpu(double &wallMs)
{
    testing::LineRig rig;
    double cpuStart = 0;
    double cpuUsed = 0;
    QElapsedTimer wall;
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        cpuStart = processCpuSeconds();
        wall.start();
        QTimer::singleShot(silentMs, Qt::PreciseTimer, [&] {
            cpuUsed = processCpuSeconds() - cpuStart;
            wallMs = double(wall.elapsed());
            rig.exitAction()->trigger();
        });
    });
    rig.probe(silentMs * 3);
    return cpuUsed;
}

// (a) The literal busy loop, on the same serial port; a byte after 3 s ends it.
double busyLoopSilentCpu(double &wallMs)
{
    testing::PseudoTerminal pty;
    QTemporaryDir lockDirectory;
    link::SystemSerialPort port([&](int) { return pty.slavePath(); }, link::unixDeviceOpener(lockDirectory.path()));
    try {
        port.setPortOpen(true);
    } catch (const link::LinkError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return -1;
    }
    double cpuUsed = 0;
    QElapsedTimer wall;
    const double cpuStart = processCpuSeconds();
    wall.start();
    QTimer::singleShot(silentMs, Qt::PreciseTimer, [&] {
        cpuUsed = processCpuSeconds() - cpuStart;
        wallMs = double(wall.elapsed());
        pty.write("!");
    });
    while (port.inBufferCount() <= 0)
        QCoreApplication::processEvents();
    return cpuUsed;
}

// (b) Microseconds from the answer byte written on the far end to the third log
// line, per probe. The far end is a thread that answers `delayMs` after the
// message's fourth byte reached it; `lost` counts probes whose answer was never logged.
std::vector<double> answerLatencies(int delayMs, int &lost)
{
    testing::LineRig rig;
    // Between probes no one has the line open, and the far end would read a hang-up.
    const int keepOpen = ::open(QFile::encodeName(rig.portPath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const auto closeLine = qScopeGuard([keepOpen] { ::close(keepOpen); });
    QElapsedTimer clock;
    clock.start();
    qint64 lastLogChangeNs = 0;
    QObject::connect(rig.logBox(), &QPlainTextEdit::textChanged, [&] { lastLogChangeNs = clock.nsecsElapsed(); });

    std::vector<double> latencies;
    lost = 0;
    for (int probe = 0; probe < latencyProbes; ++probe) {
        std::atomic<qint64> writtenNs = 0;
        std::thread farEnd([&] {
            if (rig.takeMessage().size() != 4)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            writtenNs = clock.nsecsElapsed();
            rig.pty.write("A");
        });
        const qsizetype linesBefore = rig.log().count(QLatin1String("\r\n"));
        const bool answered = rig.probe(answerLimitMs);
        farEnd.join();
        if (!answered || rig.log().count(QLatin1String("\r\n")) != linesBefore + 3 || writtenNs == 0) {
            ++lost;
            continue;
        }
        latencies.push_back(double(lastLogChangeNs - writtenNs) / 1000.0);
    }
    return latencies;
}

struct AdditionCost {
    double firstUs = 0; // median of the first ten additions
    double lastUs = 0; // median of the last ten
    double grownMiB = 0;
};

// (c) `add` puts one line on the log of a fresh window, `logAdditions` times.
AdditionCost additionCost(const std::function<void(platform::Toolkit &, const QString &)> &add)
{
    ProbeRig rig;
    const QString line = QString(answerLength, u'x') + QLatin1String("\r\n");
    QCoreApplication::processEvents();
    const std::int64_t rssBefore = bench::residentBytes(::getpid());
    std::vector<double> costs;
    QElapsedTimer clock;
    for (int i = 0; i < logAdditions; ++i) {
        clock.start();
        add(rig.toolkit, line);
        QCoreApplication::processEvents(); // lays out and paints what changed
        costs.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    const std::int64_t rssAfter = bench::residentBytes(::getpid());
    if (rig.toolkit.text(txtLog).size() != qsizetype(logAdditions) * line.size())
        std::fprintf(stderr, "the log lost lines\n");
    return {bench::median({costs.begin(), costs.begin() + 10}), bench::median({costs.end() - 10, costs.end()}),
            double(rssAfter - rssBefore) / (1024.0 * 1024.0)};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenwick"));
    testing::ModalWatch::instance(); // answers the start-up notices

    double probeWallMs = 0;
    double loopWallMs = 0;
    const double probeCpu = probeSilentCpu(probeWallMs);
    const double loopCpu = busyLoopSilentCpu(loopWallMs);
    struct Answering {
        const char *farEnd;
        int delayMs;
        std::vector<double> latencies;
        int lost = 0;
    };
    std::vector<Answering> answering{{"at once", 0, {}}, {"after 33 ms", 33, {}}};
    for (Answering &row : answering) {
        row.latencies = answerLatencies(row.delayMs, row.lost);
        std::sort(row.latencies.begin(), row.latencies.end());
    }
    const AdditionCost appended
        = additionCost([](platform::Toolkit &toolkit, const QString &line) { toolkit.appendText(txtLog, line); });
    const AdditionCost rewritten = additionCost(
        [](platform::Toolkit &toolkit, const QString &line) { toolkit.setText(txtLog, toolkit.text(txtLog) + line); });

    std::printf("Link probe: wait for the calculator's answer (300 baud 8N1 over a pseudo-terminal)\n\n");
    std::printf("(a) CPU time during a silent wait\n");
    std::printf("%-34s %10s %10s %8s\n", "wait", "wall ms", "CPU ms", "CPU %");
    std::printf("%-34s %10.0f %10.1f %7.1f%%\n", "probe (sleeps in the event loop)", probeWallMs, probeCpu * 1000,
                probeWallMs > 0 ? 100.0 * probeCpu * 1000 / probeWallMs : 0.0);
    std::printf("%-34s %10.0f %10.1f %7.1f%%\n", "busy loop (processEvents)", loopWallMs, loopCpu * 1000,
                loopWallMs > 0 ? 100.0 * loopCpu * 1000 / loopWallMs : 0.0);
    if (probeCpu > 0)
        std::printf("%-34s %10s %10.0fx\n", "busy loop / probe", "", loopCpu / probeCpu);
    std::printf("\n(b) Answer byte written on the far end -> third log line, %d probes each\n", latencyProbes);
    std::printf("%-34s %10s %10s %10s %10s\n", "far end answers", "median us", "max us", "min us", "lost");
    for (const Answering &row : answering) {
        if (row.latencies.empty())
            std::printf("%-34s %10s %10s %10s %10d\n", row.farEnd, "-", "-", "-", row.lost);
        else
            std::printf("%-34s %10.0f %10.0f %10.0f %10d\n", row.farEnd, bench::median(row.latencies),
                        row.latencies.back(), row.latencies.front(), row.lost);
    }
    std::printf("\n(c) Adding a %d-character line to the log, %d times (median of the first and last ten)\n",
                answerLength, logAdditions);
    std::printf("%-34s %10s %10s %10s %10s\n", "way", "first us", "last us", "last/first", "RSS +MiB");
    for (const auto &[name, cost] :
         {std::pair{"append (the program)", appended}, std::pair{"read back and set again", rewritten}})
        std::printf("%-34s %10.0f %10.0f %10.1f %10.1f\n", name, cost.firstUs, cost.lastUs,
                    cost.firstUs > 0 ? cost.lastUs / cost.firstUs : 0.0, cost.grownMiB);
    if (appended.lastUs > 0)
        std::printf("%-34s %10s %10.0fx\n", "set again / append, last ten", "", rewritten.lastUs / appended.lastUs);
    return 0;
}
