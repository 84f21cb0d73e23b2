// The hidden link probe end to end: the real window toolkit (offscreen), the real
// Qt Serial Port, and a pseudo-terminal whose master side plays the calculator.

#include "app/main_form.h"
#include "cpu_time.h"
#include "link/log_text.h"
#include "link/qt_serial_port.h"
#include "open_window.h"
#include "platform/qt/qt_toolkit.h"
#include "pseudo_terminal.h"
#include "test_main.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace quenwick;
using testing::processCpuSeconds;

using testing::PseudoTerminal;

namespace {

const QString txtLog = QStringLiteral("txtLog");
const QString waiting = QStringLiteral("^Waiting^\r\n");
const QString receiving = QStringLiteral("^Receiving^\r\n");

// The main window on the real toolkit, with its serial port on whatever path `portPath` names.
struct Rig {
    Rig()
        : port([this](int number) {
            askedPort = number;
            return portPath;
        })
        , mainForm(toolkit, port)
    {
        testing::openMainWindow(toolkit, mainForm);
    }

    QString log() const { return toolkit.text(txtLog); }
    QAction *exitAction() const { return toolkit.window()->findChild<QAction *>(QStringLiteral("mnuProgExit")); }

    // Clicks Command8; the probe runs inside the click. A probe still running after
    // `limitMs` is ended through Exit, so that a hang fails the test instead of the run.
    bool probe(int limitMs = 15000)
    {
        auto *button = toolkit.window()->findChild<QPushButton *>(QStringLiteral("Command8"));
        if (!button)
            return false;
        bool overran = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            overran = true;
            exitAction()->trigger();
        });
        guard.start(limitMs);
        button->click();
        return !overran;
    }

    QString portPath;
    int askedPort = 0;
    platform::QtToolkit toolkit;
    link::QtSerialPort port;
    app::MainForm mainForm;
};

// Plays the calculator: runs `action` from the event loop once the probe waits
// for the answer (its log ends with "^Waiting^"), while the line is open.
class WhenWaiting {
public:
    WhenWaiting(const platform::QtToolkit &toolkit, std::function<void()> action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &toolkit] {
            if (!toolkit.text(txtLog).endsWith(waiting))
                return;
            m_timer.stop();
            m_ran = true;
            m_action();
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void()> m_action;
    QTimer m_timer;
    bool m_ran = false;
};

} // namespace

class TestLinkProbe : public QObject {
    Q_OBJECT

private slots:
    // Received bytes as log text: Windows-1252, one visible character per byte.
    void logTextMapsBytes_data();
    void logTextMapsBytes();
    void logTextGivesOneVisibleCharacterPerByte();

    void sendsProbeMessageAt300Baud8N1();
    void logsAnswer_data();
    void logsAnswer();
    void takesOnlyWhatHasArrived();
    void silentWaitSleeps();
    void secondProbeAddsThreeLines();
    void stalledLineGivesSendError();
    void absentPortGivesError();
    void heldPortGivesError();
    void hangUpWhileWaitingGivesError();
    void endingWhileWaitingEndsAtOnce_data();
    void endingWhileWaitingEndsAtOnce();
};

void TestLinkProbe::logTextMapsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("plain ASCII") << QByteArray("TI-89 v2.09") << QStringLiteral("TI-89 v2.09");
    QTest::newRow("zero byte, not the end") << QByteArray::fromHex("41 00 42") << QStringLiteral(u"A\u2400B");
    QTest::newRow("0x98 small tilde") << QByteArray("\x98") << QStringLiteral(u"\u02DC");
    QTest::newRow("CR") << QByteArray("\r") << QStringLiteral(u"\u240D");
    QTest::newRow("LF") << QByteArray("\n") << QStringLiteral(u"\u240A");
    QTest::newRow("other controls") << QByteArray("\x01\x1B\x1F") << QStringLiteral(u"\u2401\u241B\u241F");
    QTest::newRow("DEL") << QByteArray("\x7F") << QStringLiteral(u"\u2421");
    QTest::newRow("unassigned 0x81 0x8D 0x8F 0x90 0x9D")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral(u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    QTest::newRow("euro, quotes, trade mark")
        << QByteArray::fromHex("80 93 94 99") << QStringLiteral(u"\u20AC\u201C\u201D\u2122");
    QTest::newRow("soft hyphen") << QByteArray("\xAD") << QStringLiteral(u"\uFFFD");
    QTest::newRow("Latin-1 e acute, y diaeresis") << QByteArray("\xE9\xFF") << QStringLiteral(u"\u00E9\u00FF");
    QTest::newRow("probe message") << QByteArray::fromHex("48 98 00 00") << QStringLiteral(u"H\u02DC\u2400\u2400");
}

void TestLinkProbe::logTextMapsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(link::logTextFromBytes(bytes), text);
}

void TestLinkProbe::logTextGivesOneVisibleCharacterPerByte()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = link::logTextFromBytes(all);
    QCOMPARE(text.size(), 256);
    for (int byte = 0; byte < 256; ++byte) {
        const QChar c = text.at(byte);
        QVERIFY2(c.isPrint() && !c.isSurrogate() && c.category() != QChar::Separator_Line
                     && c.category() != QChar::Separator_Paragraph && c != u'\u00AD',
                 qPrintable(QStringLiteral("byte 0x%1 gives U+%2")
                                .arg(byte, 2, 16, QChar(u'0'))
                                .arg(c.unicode(), 4, 16, QChar(u'0'))));
    }
}

void TestLinkProbe::sendsProbeMessageAt300Baud8N1()
{
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    QByteArray sent;
    std::optional<termios> line;
    WhenWaiting farEnd(rig.toolkit, [&] {
        line = pty.lineSettings();
        sent = pty.read(4, 2000);
        // Anything past the four bytes would be a fault too.
        sent += pty.readUntilQuiet(50);
        pty.write("ok");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(rig.askedPort, 1);
    QCOMPARE(sent.toHex(' '), QByteArray("48 98 00 00"));
    QVERIFY(line.has_value());
    QCOMPARE(cfgetospeed(&*line), speed_t(B300));
    QCOMPARE(cfgetispeed(&*line), speed_t(B300));
    QCOMPARE(line->c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line->c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(line->c_cflag & CSTOPB, tcflag_t(0));
    QCOMPARE(rig.log(), waiting + receiving + QStringLiteral("ok\r\n"));
    QVERIFY(!rig.port.portOpen());
    QVERIFY(!rig.toolkit.ended());
}

void TestLinkProbe::logsAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain ASCII") << QByteArray("TI-89 OK") << QStringLiteral("TI-89 OK");
    QTest::newRow("zero bytes") << QByteArray::fromHex("00 41 00") << QStringLiteral(u"\u2400A\u2400");
    QTest::newRow("0x98 small tilde") << QByteArray("\x98") << QStringLiteral(u"\u02DC");
    QTest::newRow("CR and LF") << QByteArray("AB\r\nCD\r") << QStringLiteral(u"AB\u240D\u240ACD\u240D");
    QTest::newRow("probe message echoed")
        << QByteArray::fromHex("48 98 00 00") << QStringLiteral(u"H\u02DC\u2400\u2400");
    QTest::newRow("e acute, DEL, unassigned 0x81")
        << QByteArray("\xE9\x7F\x81") << QStringLiteral(u"\u00E9\u2421\uFFFD");
}

void TestLinkProbe::logsAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, logged);
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty.read(4, 2000);
        pty.write(answer);
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(rig.log(), waiting + receiving + logged + QStringLiteral("\r\n"));
    QCOMPARE(rig.log().count(QStringLiteral("\r\n")), 3);
}

void TestLinkProbe::takesOnlyWhatHasArrived()
{
    // At 300 baud a byte takes about 33 ms; the probe reads what has arrived when
    // it wakes and leaves the rest.
    const QByteArray answer("TI-89 CALCULATOR LINK");
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    std::thread calculator;
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty.read(4, 2000);
        calculator = std::thread([&pty, answer] {
            for (const char byte : answer) {
                pty.write(QByteArray(1, byte));
                std::this_thread::sleep_for(std::chrono::milliseconds(33));
            }
        });
    });
    const bool finished = rig.probe();
    if (calculator.joinable())
        calculator.join();
    QVERIFY(finished);
    QVERIFY(farEnd.ran());
    const QString log = rig.log();
    QVERIFY2(log.startsWith(waiting + receiving) && log.endsWith(QStringLiteral("\r\n")), qPrintable(log));
    const QString taken = log.mid((waiting + receiving).size()).chopped(2);
    QVERIFY2(!taken.isEmpty() && taken.size() < answer.size(), qPrintable(taken));
    QVERIFY2(QString::fromLatin1(answer).startsWith(taken), qPrintable(taken));
}

void TestLinkProbe::silentWaitSleeps()
{
    // A calculator that stays silent for a second costs next to no CPU time; the
    // old busy loop burnt a whole core.
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    double cpuAtStart = 0;
    double cpuUsed = -1;
    QElapsedTimer wall;
    qint64 wallMs = 0;
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty.read(4, 2000);
        cpuAtStart = processCpuSeconds();
        wall.start();
        QTimer::singleShot(1000, Qt::PreciseTimer, [&] {
            cpuUsed = processCpuSeconds() - cpuAtStart;
            wallMs = wall.elapsed();
            pty.write("!");
        });
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QVERIFY(cpuUsed >= 0);
    QVERIFY2(cpuUsed < 0.2 * double(wallMs) / 1000.0,
             qPrintable(QStringLiteral("%1 s of CPU time in %2 ms of waiting").arg(cpuUsed).arg(wallMs)));
    QCOMPARE(rig.log(), waiting + receiving + QStringLiteral("!\r\n"));
}

void TestLinkProbe::secondProbeAddsThreeLines()
{
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    for (const char *answer : {"first", "second"}) {
        WhenWaiting farEnd(rig.toolkit, [&] {
            QCOMPARE(pty.read(4, 2000).size(), 4);
            pty.write(answer);
        });
        QVERIFY(rig.probe());
        QVERIFY(farEnd.ran());
    }
    QCOMPARE(rig.log(),
             waiting + receiving + QStringLiteral("first\r\n") + waiting + receiving + QStringLiteral("second\r\n"));
}

void TestLinkProbe::stalledLineGivesSendError()
{
    // Output stopped on the line (as by a far end's flow control): the probe
    // message cannot leave, and the probe gives up after a bounded time.
    PseudoTerminal pty;
    const int line = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY2(line >= 0, std::strerror(errno));
    const auto closeLine = qScopeGuard([line] { ::close(line); });
    QCOMPARE(::tcflow(line, TCOOFF), 0);
    Rig rig;
    rig.portPath = pty.slavePath();
    QString text;
    testing::ModalWatch::instance().expect(testing::pressOk(nullptr, &text));
    QVERIFY(rig.probe());
    QVERIFY(testing::ModalWatch::instance().allExpectedSeen());
    QVERIFY2(text.contains(QStringLiteral("Cannot send 4 bytes")) && text.contains(pty.slavePath()), qPrintable(text));
    QCOMPARE(rig.log(), QString());
    QVERIFY(!rig.port.portOpen());
    QVERIFY(!rig.toolkit.ended());
}

void TestLinkProbe::absentPortGivesError()
{
    Rig rig;
    rig.portPath = QStringLiteral("/dev/quenwick-no-such-port");
    QString title;
    QString text;
    testing::ModalWatch::instance().expect(testing::pressOk(&title, &text));
    QVERIFY(rig.probe());
    QVERIFY(testing::ModalWatch::instance().allExpectedSeen());
    QCOMPARE(title, QCoreApplication::applicationName());
    QVERIFY2(text.contains(rig.portPath), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("No such file or directory")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Check that the port exists")), qPrintable(text));
    QCOMPARE(rig.log(), QString());
    QVERIFY(!rig.toolkit.ended());
}

void TestLinkProbe::heldPortGivesError()
{
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    auto other = std::make_unique<QSerialPort>(pty.slavePath());
    QVERIFY2(other->open(QIODevice::ReadWrite), qPrintable(other->errorString()));

    QString text;
    testing::ModalWatch::instance().expect(testing::pressOk(nullptr, &text));
    QVERIFY(rig.probe());
    QVERIFY(testing::ModalWatch::instance().allExpectedSeen());
    QVERIFY2(text.contains(pty.slavePath()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("another program holds the port")), qPrintable(text));
    QCOMPARE(rig.log(), QString());
    QVERIFY(!rig.toolkit.ended());

    // Once the other program lets go, the probe works.
    other.reset();
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty.read(4, 2000);
        pty.write("free");
    });
    QVERIFY(rig.probe());
    QCOMPARE(rig.log(), waiting + receiving + QStringLiteral("free\r\n"));
}

void TestLinkProbe::hangUpWhileWaitingGivesError()
{
    auto pty = std::make_unique<PseudoTerminal>();
    Rig rig;
    rig.portPath = pty->slavePath();
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty->read(4, 2000);
        pty->closeMaster();
    });
    QString text;
    testing::ModalWatch::instance().expect(testing::pressOk(nullptr, &text));
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QVERIFY(testing::ModalWatch::instance().allExpectedSeen());
    QVERIFY2(text.contains(rig.portPath) && text.contains(QStringLiteral("was lost while waiting"))
                 && text.contains(QStringLiteral("the line hung up")),
             qPrintable(text));
    QCOMPARE(rig.log(), waiting);
    QVERIFY(!rig.port.portOpen());
    QVERIFY(!rig.toolkit.ended());

    // The program keeps running: a later probe on a fresh line works.
    pty = std::make_unique<PseudoTerminal>();
    rig.portPath = pty->slavePath();
    WhenWaiting again(rig.toolkit, [&] {
        pty->read(4, 2000);
        pty->write("back");
    });
    QVERIFY(rig.probe());
    QCOMPARE(rig.log(), waiting + waiting + receiving + QStringLiteral("back\r\n"));
}

void TestLinkProbe::endingWhileWaitingEndsAtOnce_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Exit menu item") << 0;
    QTest::newRow("Ctrl+Q") << 1;
    QTest::newRow("closing the window") << 2;
}

void TestLinkProbe::endingWhileWaitingEndsAtOnce()
{
    QFETCH(int, how);
    PseudoTerminal pty;
    Rig rig;
    rig.portPath = pty.slavePath();
    QWidget *window = rig.toolkit.window();
    if (how == 1) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty.read(4, 2000);
        switch (how) {
        case 0:
            rig.exitAction()->trigger();
            break;
        case 1:
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            break;
        default:
            window->close();
            break;
        }
    });
    // rig.probe() is false if the probe had to be ended by its guard instead.
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QVERIFY(rig.toolkit.ended());
    QCOMPARE(rig.log(), waiting);

    // An answer coming late wakes nothing: the probe never resumes.
    pty.write("late");
    QTest::qWait(100);
    QCOMPARE(rig.log(), waiting);

    // No stale lock or exclusive hold keeps the line from the next program.
    QSerialPort next(pty.slavePath());
    QVERIFY2(next.open(QIODevice::ReadWrite), qPrintable(next.errorString()));
}

QUENWICK_TEST_MAIN(TestLinkProbe)

#include "tst_link_probe.moc"
