// Plays the demo script on the real window several times and prints, for each
// scripted event, its nominal time from the window being shown and how far the
// runs strayed from it. The script is meant to keep within 10 ms on an idle machine.

#include "app/main_form.h"
#include "demo/demo_entries.h"
#include "link/system/system_serial_port.h"
#include "platform/qt/interval_timer.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using namespace quenwick;

using namespace std::chrono_literals;

namespace {

constexpr int runs = 5;
constexpr auto runTimeout = 10s;

struct ScriptedEvent {
    QString key; // what the run records when the event happens
    QString label;
    std::chrono::milliseconds nominal;
};

// The nominal timeline, from the window being shown.
std::vector<ScriptedEvent> scriptedEvents()
{
    constexpr auto timer1 = 500ms;
    constexpr auto folderTick = 500ms;
    constexpr auto fileTick = 250ms;
    constexpr auto screenDelay = 2500ms;

    std::vector<ScriptedEvent> events{{QStringLiteral("Timer1"), QStringLiteral("Timer1 fires"), timer1}};
    auto at = timer1;
    for (const char *folder : demo::folderEntries) {
        at += folderTick;
        events.push_back({QLatin1String(folder), QStringLiteral("folder ") + QLatin1String(folder), at});
    }
    for (const char *file : demo::fileEntries) {
        at += fileTick;
        const QString entry = QLatin1String(file);
        events.push_back({entry, QStringLiteral("file ") + entry.section(u' ', 0, 0), at});
    }
    at += screenDelay;
    events.push_back({QStringLiteral("drawn"), QStringLiteral("snapshot drawn"), at});
    events.push_back({QStringLiteral("repaint"), QStringLiteral("snapshot on screen"), at});
    return events;
}

// One play of the script: time 0 is the main window's Show event; each scripted
// event is stamped as it happens.
class Run final : public QObject {
public:
    Run()
    {
        qApp->installEventFilter(this);
        m_noticeAnswer.setInterval(5ms);
        connect(&m_noticeAnswer, &QTimer::timeout, this, [this] {
            if (auto *notice = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                notice->accept();
                m_noticeAnswer.stop();
            }
        });
    }

    std::map<QString, double> play()
    {
        QTimer::singleShot(runTimeout, &m_loop, &QEventLoop::quit);
        m_noticeAnswer.start();
        m_toolkit.open(m_mainForm.form());
        m_loop.exec();
        return m_times;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_clock.isValid() && watched->objectName() == u"frmMain") {
            m_clock.start();
            watch(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::Paint && watched == m_picLive && m_times.contains(QStringLiteral("drawn"))
                   && !m_times.contains(QStringLiteral("repaint"))) {
            // Stamped before the paint, as the window system would see it begin.
            stamp(QStringLiteral("repaint"));
            QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    // The first stamp of a key counts: a timer ticks once in the script.
    void stamp(const QString &key) { m_times.emplace(key, double(m_clock.nsecsElapsed()) / 1e6); }

    void watch(QWidget *window)
    {
        // Connected after the toolkit's own handlers: a tick is stamped once its
        // handler has run, so "drawn" follows the paint it marks.
        connect(window->findChild<platform::IntervalTimer *>(QStringLiteral("Timer1")), &platform::IntervalTimer::tick,
                this, [this] { stamp(QStringLiteral("Timer1")); });
        connect(window->findChild<platform::IntervalTimer *>(QStringLiteral("Timer3")), &platform::IntervalTimer::tick,
                this, [this] { stamp(QStringLiteral("drawn")); });
        for (const char *name : {"lstFolder", "lstFiles"}) {
            auto *list = window->findChild<QListWidget *>(QLatin1String(name));
            connect(list->model(), &QAbstractItemModel::rowsInserted, this,
                    [this, list](const QModelIndex &, int first) { stamp(list->item(first)->text()); });
        }
        m_picLive = window->findChild<platform::PictureBox *>(QStringLiteral("picLive"));
        m_picLive->installEventFilter(this);
    }

    // What the filter reads comes first, so that it outlives the window.
    QEventLoop m_loop;
    QElapsedTimer m_clock;
    QObject *m_picLive = nullptr;
    std::map<QString, double> m_times;
    QTimer m_noticeAnswer;
    platform::QtToolkit m_toolkit;
    link::SystemSerialPort m_neverOpened;
    app::MainForm m_mainForm{m_toolkit, m_neverOpened};
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The deviation furthest from zero, with its sign.
double furthest(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end(),
                             [](double a, double b) { return std::abs(a) < std::abs(b); });
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const std::vector<ScriptedEvent> events = scriptedEvents();
    std::map<QString, std::vector<double>> deviations;
    for (int run = 0; run < runs; ++run) {
        const std::map<QString, double> times = Run().play();
        for (const ScriptedEvent &event : events) {
            if (const auto found = times.find(event.key); found != times.end())
                deviations[event.key].push_back(found->second - double(event.nominal.count()));
        }
    }

    std::printf("Demo timeline, %d runs on the %s platform; deviation from nominal in ms\n", runs,
                qPrintable(QApplication::platformName()));
    // The machine is shared: say how busy it was.
    if (QFile loadAverage(QStringLiteral("/proc/loadavg")); loadAverage.open(QIODevice::ReadOnly))
        std::printf("load average: %s\n", qPrintable(QString::fromLatin1(loadAverage.readLine()).section(u' ', 0, 2)));
    std::printf("%-22s %8s %8s %8s %6s\n", "event", "nominal", "median", "max", "runs");
    for (const ScriptedEvent &event : events) {
        const std::vector<double> &seen = deviations[event.key];
        if (seen.empty()) {
            std::printf("%-22s %8lld %8s %8s %3d/%d\n", qPrintable(event.label), qlonglong(event.nominal.count()), "-",
                        "-", 0, runs);
            continue;
        }
        std::printf("%-22s %8lld %+8.2f %+8.2f %3d/%d\n", qPrintable(event.label), qlonglong(event.nominal.count()),
                    median(seen), furthest(seen), int(seen.size()), runs);
    }
    return 0;
}
