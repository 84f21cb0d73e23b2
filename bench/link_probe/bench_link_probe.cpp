// The link probe's wait for the calculator, measured on the real window and the
// real Qt Serial Port over a pseudo-terminal:
//  (a) CPU time spent while the calculator stays silent for 3 s, the probe's
//      sleeping wait beside the literal busy loop it replaced;
//  (b) the time from an answer byte leaving the far end to the third log line.

#include "app/main_form.h"
#include "app/startup_notice.h"
#include "cpu_time.h"
#include "link/qt_serial_port.h"
#include "platform/qt/qt_toolkit.h"
#include "pseudo_terminal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quenwick;
using testing::processCpuSeconds;

namespace {

constexpr int silentMs = 3000;
constexpr int latencyProbes = 100;
const QString txtLog = QStringLiteral("txtLog");

// The main window on the real toolkit, its serial port on a pseudo-terminal.
struct Window {
    explicit Window(const QString &portPath)
        : port([portPath](int) { return portPath; })
        , mainForm(toolkit, port)
    {
        toolkit.open(mainForm.form()); // the start-up notice is accepted by the modal answerer
    }

    QString log() const { return toolkit.text(txtLog); }
    void clickProbe() { toolkit.window()->findChild<QPushButton *>(QStringLiteral("Command8"))->click(); }
    void exit() { toolkit.window()->findChild<QAction *>(QStringLiteral("mnuProgExit"))->trigger(); }

    platform::QtToolkit toolkit;
    link::QtSerialPort port;
    app::MainForm mainForm;
};

// Runs `action` from the event loop once the probe waits for the answer.
void whenWaiting(const Window &window, const std::function<void()> &action)
{
    auto *poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, &window, action] {
        if (!window.log().endsWith(QLatin1String("^Waiting^\r\n")))
            return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

// (a) Our probe: nobody answers; Exit ends the wait after 3 s.
double probeSilentCpu(double &wallMs)
{
    testing::PseudoTerminal pty;
    Window window(pty.slavePath());
    double cpuStart = 0;
    double cpuUsed = 0;
    QElapsedTimer wall;
    whenWaiting(window, [&] {
        pty.read(4, 2000);
        cpuStart = processCpuSeconds();
        wall.start();
        QTimer::singleShot(silentMs, Qt::PreciseTimer, [&] {
            cpuUsed = processCpuSeconds() - cpuStart;
            wallMs = double(wall.elapsed());
            window.exit();
        });
    });
    window.clickProbe();
    return cpuUsed;
}

// (a) The literal busy loop, on a bare QSerialPort; a byte after 3 s ends it.
double busyLoopSilentCpu(double &wallMs)
{
    testing::PseudoTerminal pty;
    QSerialPort port(pty.slavePath());
    port.setBaudRate(300);
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(pty.slavePath()), qPrintable(port.errorString()));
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
    while (port.bytesAvailable() <= 0)
        QCoreApplication::processEvents();
    return cpuUsed;
}

// (b) Microseconds from the answer byte written on the far end to the third log line, per probe.
std::vector<double> answerLatencies()
{
    testing::PseudoTerminal pty;
    Window window(pty.slavePath());
    QElapsedTimer clock;
    clock.start();
    qint64 lastLogChangeNs = 0;
    auto *logBox = window.toolkit.window()->findChild<QPlainTextEdit *>(txtLog);
    QObject::connect(logBox, &QPlainTextEdit::textChanged, [&] { lastLogChangeNs = clock.nsecsElapsed(); });

    std::vector<double> latencies;
    for (int probe = 0; probe < latencyProbes; ++probe) {
        qint64 writtenNs = 0;
        whenWaiting(window, [&] {
            pty.read(4, 2000);
            writtenNs = clock.nsecsElapsed();
            pty.write("A");
        });
        const qsizetype linesBefore = window.log().count(QLatin1String("\r\n"));
        window.clickProbe();
        if (window.log().count(QLatin1String("\r\n")) != linesBefore + 3 || writtenNs == 0) {
            std::fprintf(stderr, "probe %d did not complete\n", probe);
            continue;
        }
        latencies.push_back(double(lastLogChangeNs - writtenNs) / 1000.0);
    }
    return latencies;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenwick"));

    // Accepts the start-up notice, and any other box (said on stderr), so that nothing blocks.
    QTimer modalAnswerer;
    QObject::connect(&modalAnswerer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()); box && box->isVisible()) {
            const auto *message = qobject_cast<QMessageBox *>(box);
            if (message && message->windowTitle() != app::startupNoticeTitle)
                std::fprintf(stderr, "unexpected box \"%s\": %s\n", qPrintable(message->windowTitle()),
                             qPrintable(message->text()));
            box->accept();
        }
    });
    modalAnswerer.start(10);

    double probeWallMs = 0;
    double loopWallMs = 0;
    const double probeCpu = probeSilentCpu(probeWallMs);
    const double loopCpu = busyLoopSilentCpu(loopWallMs);
    std::vector<double> latencies = answerLatencies();
    std::sort(latencies.begin(), latencies.end());

    std::printf("Link probe: wait for the calculator's answer (300 baud 8N1 over a pseudo-terminal)\n\n");
    std::printf("(a) CPU time during a silent wait\n");
    std::printf("%-34s %10s %10s %8s\n", "wait", "wall ms", "CPU ms", "CPU %");
    std::printf("%-34s %10.0f %10.1f %7.1f%%\n", "probe (sleeps in the event loop)", probeWallMs, probeCpu * 1000,
                probeWallMs > 0 ? 100.0 * probeCpu * 1000 / probeWallMs : 0.0);
    std::printf("%-34s %10.0f %10.1f %7.1f%%\n", "busy loop (processEvents)", loopWallMs, loopCpu * 1000,
                loopWallMs > 0 ? 100.0 * loopCpu * 1000 / loopWallMs : 0.0);
    if (probeCpu > 0)
        std::printf("%-34s %10s %10.0fx\n", "busy loop / probe", "", loopCpu / probeCpu);
    std::printf("\n(b) Answer byte written on the far end -> third log line\n");
    std::printf("%-34s %10s %10s %10s\n", "probes", "median us", "max us", "min us");
    if (latencies.empty())
        std::printf("%-34s %10s %10s %10s\n", "0", "-", "-", "-");
    else
        std::printf("%-34zu %10.0f %10.0f %10.0f\n", latencies.size(), latencies[latencies.size() / 2],
                    latencies.back(), latencies.front());
    return 0;
}
