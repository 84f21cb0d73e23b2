// The hidden link probe end to end: the real window toolkit (offscreen), the real
// Qt Serial Port, and a pseudo-terminal whose master side plays the calculator.

#include "app/frm_main.h"
#include "link/qt_serial_port.h"
#include "open_window.h"
#include "platform/qt/qt_toolkit.h"
#include "pseudo_terminal.h"
#include "test_main.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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
        , frm(toolkit, port)
    {
        testing::openMainWindow(toolkit, frm);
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
    calclink::QtSerialPort port;
    app::FrmMain frm;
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

// QtToolkit::end() asks the application to exit; with no exec() running, that
// request would linger and make every later modal box return at once. Running
// and leaving exec() once clears it, as the program's own exec() would.
void clearExitRequest()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class TestLinkProbe : public QObject {
    Q_OBJECT

private slots:
    void sendsProbeMessageAt300Baud8N1();
    void logsAnswer_data();
    void logsAnswer();
    void takesOnlyWhatHasArrived();
    void secondProbeAddsThreeLines();
    void absentPortGivesError();
    void heldPortGivesError();
    void hangUpWhileWaitingGivesError();
    void endingWhileWaitingEndsAtOnce_data();
    void endingWhileWaitingEndsAtOnce();
};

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
    QTest::newRow("zero bytes") << QByteArray("\x00" "A\x00", 3) << QStringLiteral(u"\u2400A\u2400");
    QTest::newRow("0x98 small tilde") << QByteArray("\x98") << QStringLiteral(u"\u02DC");
    QTest::newRow("CR and LF") << QByteArray("AB\r\nCD\r") << QStringLiteral(u"AB\u240D\u240ACD\u240D");
    QTest::newRow("probe message echoed") << QByteArray("\x48\x98\x00\x00", 4) << QStringLiteral(u"H\u02DC\u2400\u2400");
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
    const QByteArray answer("CALCULATOR");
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
    QCOMPARE(rig.log(), waiting + receiving + QStringLiteral("first\r\n") + waiting + receiving
                            + QStringLiteral("second\r\n"));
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
    QElapsedTimer sinceHangUp;
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty->read(4, 2000);
        pty->closeMaster();
        sinceHangUp.start();
    });
    QString text;
    testing::ModalWatch::instance().expect(testing::pressOk(nullptr, &text));
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QVERIFY(testing::ModalWatch::instance().allExpectedSeen());
    QVERIFY2(sinceHangUp.elapsed() < 2000, qPrintable(QString::number(sinceHangUp.elapsed())));
    QVERIFY2(text.contains(rig.portPath) && text.contains(QStringLiteral("lost")), qPrintable(text));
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
    QElapsedTimer sinceEnd;
    WhenWaiting farEnd(rig.toolkit, [&] {
        pty.read(4, 2000);
        sinceEnd.start();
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
    const bool finished = rig.probe();
    const qint64 took = sinceEnd.elapsed();
    clearExitRequest();
    QVERIFY(finished);
    QVERIFY(farEnd.ran());
    QVERIFY2(took < 1000, qPrintable(QString::number(took)));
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
