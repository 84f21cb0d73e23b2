// The hidden link probe end to end: the real window toolkit (offscreen), the real
// Qt Serial Port, and a pseudo-terminal whose master side plays the calculator.

#include "app/termination_signals.h"
#include "link/log_text.h"
#include "probe_rig.h"
#include "pseudo_terminal.h"
#include "test_main.h"

#include <QAction>
#include <QFile>
#include <QGlyphRun>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTextLayout>
#include <QTimer>

#include <csignal>
#include <map>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

using namespace quenwick;
using testing::ProbeRig;
using testing::PseudoTerminal;
using testing::receivingLine;
using testing::waitingLine;
using testing::WhenWaiting;

namespace {

// Opens the slave side as another program would; closed with the guard it returns.
int openLine(const QString &path)
{
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// What sits at a path, as lstat sees it: its type and, for a regular file, its content.
QByteArray pathState(const QString &path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "absent";
    QByteArray state = QByteArray::number(status.st_mode & S_IFMT, 8);
    QFile file(path);
    if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
        state += ':' + file.readAll();
    return state;
}

// Qt Serial Port's own lock file for a port it has open.
QString qtLockFile(const QString &portPath)
{
    return QStringLiteral("/var/lock/LCK..") + portPath.mid(5).replace(u'/', u'_');
}

enum class Fault {
    AbsentPort,
    OpenExclusively,
    LockFileAsciiPid,
    LockFileBinaryPid,
    LockFileQtLines,
    Flock,
    LockPathFifo,
    LockPathDirectory,
    LockPathSymlink,
    LockPathDevice,
    LockPathGarbage,
    OutputStopped,
    HangUpWhileSending,
};

enum class Phase { Waiting, StalledSend, ErrorBoxShown };
enum class Ending { ExitItem, CtrlQ, CloseBox, Sigterm, Sigint, Sighup };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Ending)

class TestLinkProbe : public QObject {
    Q_OBJECT

private slots:
    // Received bytes as log text: Windows-1252, control codes as symbols.
    void logTextMapsBytes_data();
    void logTextMapsBytes();
    void everyByteShowsAsItsOwnGlyph();

    void sendsProbeMessageAt300Baud8N1();
    void logsAnswer_data();
    void logsAnswer();
    void takesOnlyWhatHasArrived();
    void windowKeepsWorkingWhileTheCalculatorIsSilent();
    void secondProbeAddsThreeLines();
    void clickDuringAProbeDoesNothing();
    void inputBeforeTheMessageIsNotTheAnswer_data();
    void inputBeforeTheMessageIsNotTheAnswer();
    void staleLockFileIsCleared();
    void lineFaultGivesErrorAndSendsNothing_data();
    void lineFaultGivesErrorAndSendsNothing();
    void hangUpWhileWaitingGivesError();
    void endingIsImmediateFromAnyPoint_data();
    void endingIsImmediateFromAnyPoint();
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
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral(u"⟨81⟩⟨8D⟩⟨8F⟩⟨90⟩⟨9D⟩");
    QTest::newRow("euro, quotes, trade mark")
        << QByteArray::fromHex("80 93 94 99") << QStringLiteral(u"\u20AC\u201C\u201D\u2122");
    QTest::newRow("no-break space, soft hyphen") << QByteArray("\xA0\xAD") << QStringLiteral(u"⟨A0⟩⟨AD⟩");
    QTest::newRow("Latin-1 e acute, y diaeresis") << QByteArray("\xE9\xFF") << QStringLiteral(u"\u00E9\u00FF");
    QTest::newRow("probe message") << QByteArray::fromHex("48 98 00 00") << QStringLiteral(u"H\u02DC\u2400\u2400");
}

void TestLinkProbe::logTextMapsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(link::logTextFromBytes(bytes), text);
}

void TestLinkProbe::everyByteShowsAsItsOwnGlyph()
{
    // Laid out in the log's own font, with the fonts the system falls back on:
    // no byte may give a missing glyph (the empty box) or the glyphs of another.
    ProbeRig rig;
    const QFont font = rig.logBox()->font();
    std::map<QList<std::pair<QString, quint32>>, int> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const QString text = link::logTextFromBytes(QByteArray(1, char(byte)));
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<std::pair<QString, quint32>> glyphs;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) {
                QVERIFY2(glyph != 0, qPrintable(QStringLiteral("byte 0x%1 (%2) has no glyph in %3")
                                                    .arg(byte, 2, 16, QChar(u'0'))
                                                    .arg(text, run.rawFont().familyName())));
                glyphs.append({run.rawFont().familyName(), glyph});
            }
        }
        QVERIFY2(!glyphs.isEmpty() || byte == 0x20, qPrintable(QStringLiteral("byte 0x%1 draws nothing").arg(byte)));
        const auto [other, isNew] = seen.emplace(glyphs, byte);
        QVERIFY2(isNew, qPrintable(QStringLiteral("bytes 0x%1 and 0x%2 look the same")
                                       .arg(other->second, 2, 16, QChar(u'0'))
                                       .arg(byte, 2, 16, QChar(u'0'))));
    }
}

void TestLinkProbe::sendsProbeMessageAt300Baud8N1()
{
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    QByteArray sent;
    std::optional<termios> line;
    WhenWaiting farEnd(rig, [&] {
        line = pty.lineSettings();
        sent = pty.read(4, 2000);
        // Anything past the four bytes would be a fault too.
        sent += pty.read(1, 0);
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
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
    // The log's text, line ends and all, is what the window shows.
    QCOMPARE(rig.toolkit.text(QStringLiteral("txtLog")), rig.log());
    QVERIFY(!rig.port.portOpen());
    QVERIFY(rig.errors().isEmpty());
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
    QTest::newRow("e acute, DEL, unassigned 0x81") << QByteArray("\xE9\x7F\x81") << QStringLiteral(u"\u00E9\u2421⟨81⟩");
    QByteArray long4000(4000, 'x');
    QTest::newRow("4,000 bytes") << long4000 << QString(4000, u'x');
}

void TestLinkProbe::logsAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, logged);
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    WhenWaiting farEnd(rig, [&] {
        pty.read(4, 2000);
        pty.write(answer);
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(rig.log(), waitingLine + receivingLine + logged + QStringLiteral("\r\n"));
    QCOMPARE(rig.toolkit.text(QStringLiteral("txtLog")), rig.log());
}

void TestLinkProbe::takesOnlyWhatHasArrived()
{
    // What has arrived when the probe wakes is the answer; bytes after it are not read.
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    WhenWaiting farEnd(rig, [&] {
        pty.read(4, 2000);
        pty.write("TI");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    pty.write("-89");
    QCoreApplication::processEvents();
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("TI\r\n"));
}

void TestLinkProbe::windowKeepsWorkingWhileTheCalculatorIsSilent()
{
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    auto *folders = rig.toolkit.window()->findChild<QListWidget *>(QStringLiteral("lstFolder"));
    int foldersWhenAnswered = 0;
    WhenWaiting farEnd(rig, [&] {
        pty.read(4, 2000);
        // The demo script goes on inside the wait: its next folder arrives.
        const int before = folders->count();
        QTRY_VERIFY_WITH_TIMEOUT(folders->count() > before || folders->count() == 4, 5000);
        foldersWhenAnswered = folders->count();
        pty.write("!");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QVERIFY(foldersWhenAnswered > 0);
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("!\r\n"));
}

void TestLinkProbe::secondProbeAddsThreeLines()
{
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    for (const char *answer : {"first", "second"}) {
        WhenWaiting farEnd(rig, [&] {
            QCOMPARE(pty.read(4, 2000).size(), 4);
            pty.write(answer);
        });
        QVERIFY(rig.probe());
        QVERIFY(farEnd.ran());
    }
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("first\r\n") + waitingLine + receivingLine
                            + QStringLiteral("second\r\n"));
    QCOMPARE(rig.toolkit.text(QStringLiteral("txtLog")), rig.log());
}

void TestLinkProbe::clickDuringAProbeDoesNothing()
{
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    auto *button = rig.toolkit.window()->findChild<QPushButton *>(QStringLiteral("Command8"));
    QByteArray sentAfterSecondClick;
    WhenWaiting farEnd(rig, [&] {
        pty.read(4, 2000);
        button->click(); // runs nested, inside the waiting probe
        sentAfterSecondClick = pty.read(1, 0);
        pty.write("one");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(sentAfterSecondClick, QByteArray());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("one\r\n"));
    QCOMPARE(rig.errors(), QStringList());

    // Once the probe has ended, a click probes again.
    WhenWaiting again(rig, [&] {
        pty.read(4, 2000);
        pty.write("two");
    });
    QVERIFY(rig.probe());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("one\r\n") + waitingLine + receivingLine
                            + QStringLiteral("two\r\n"));
}

void TestLinkProbe::inputBeforeTheMessageIsNotTheAnswer_data()
{
    QTest::addColumn<QByteArray>("stale");
    QTest::newRow("one byte") << QByteArray("?");
    QTest::newRow("4,200 bytes") << QByteArray(4200, 'S');
    QTest::newRow("a 1 MiB flood, as much as the line takes") << QByteArray(1 << 20, 'F');
}

void TestLinkProbe::inputBeforeTheMessageIsNotTheAnswer()
{
    QFETCH(QByteArray, stale);
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    QVERIFY(pty.writeWhatFits(stale) > 0);
    WhenWaiting farEnd(rig, [&] {
        pty.read(4, 2000);
        pty.write("ok");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
}

void TestLinkProbe::staleLockFileIsCleared()
{
    // A lock file whose process is gone is left over from a crash: the probe clears it.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    QVERIFY(writeFile(rig.lockFilePath(), QByteArray::number(gonePid).rightJustified(10, ' ') + '\n'));
    WhenWaiting farEnd(rig, [&] {
        pty.read(4, 2000);
        pty.write("ok");
    });
    QVERIFY(rig.probe());
    QCOMPARE(rig.errors(), QStringList());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
    QCOMPARE(pathState(rig.lockFilePath()), QByteArray("absent"));
}

void TestLinkProbe::lineFaultGivesErrorAndSendsNothing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("no such port") << Fault::AbsentPort << QStringLiteral("No such file or directory");
    QTest::newRow("opened for sole use (TIOCEXCL)") << Fault::OpenExclusively << QStringLiteral("for its sole use");
    QTest::newRow("lock file, ASCII PID") << Fault::LockFileAsciiPid << QStringLiteral("(sleep), which holds its lock");
    QTest::newRow("lock file, binary PID")
        << Fault::LockFileBinaryPid << QStringLiteral("(sleep), which holds its lock");
    QTest::newRow("lock file, Qt's lines") << Fault::LockFileQtLines << QStringLiteral("(sleep), which holds its lock");
    QTest::newRow("flock on the device") << Fault::Flock << QStringLiteral("holds a lock (flock)");
    QTest::newRow("FIFO at the lock path") << Fault::LockPathFifo << QStringLiteral("is a FIFO, not a lock file");
    QTest::newRow("directory at the lock path") << Fault::LockPathDirectory << QStringLiteral("is a directory");
    QTest::newRow("symbolic link at the lock path") << Fault::LockPathSymlink << QStringLiteral("is a symbolic link");
    QTest::newRow("device at the lock path") << Fault::LockPathDevice << QStringLiteral("is a device");
    QTest::newRow("garbage lock file") << Fault::LockPathGarbage << QStringLiteral("does not name the process");
    QTest::newRow("output stopped by the far end") << Fault::OutputStopped << QStringLiteral("had not left after");
    QTest::newRow("hang-up while sending") << Fault::HangUpWhileSending << QStringLiteral("the line hung up");
}

void TestLinkProbe::lineFaultGivesErrorAndSendsNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QString, said);
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = fault == Fault::AbsentPort ? QStringLiteral("/dev/quenwick-no-such-port") : pty.slavePath();
    const QString lockPath = rig.lockFilePath();
    const QByteArray lockPathPath = QFile::encodeName(lockPath);

    QProcess owner; // a live program that holds the port by its lock file
    const auto stopOwner = qScopeGuard([&] { owner.kill(), owner.waitForFinished(); });
    const auto startOwner = [&] {
        owner.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        return owner.waitForStarted();
    };
    int line = -1; // the other program's own descriptor of the line
    const auto closeLine = qScopeGuard([&] {
        if (line >= 0)
            ::close(line);
    });
    QString mentioned = rig.portPath;
    switch (fault) {
    case Fault::AbsentPort:
        break;
    case Fault::OpenExclusively:
        line = openLine(pty.slavePath());
        QCOMPARE(::ioctl(line, TIOCEXCL), 0);
        mentioned = QStringLiteral("process %1").arg(QCoreApplication::applicationPid());
        break;
    case Fault::LockFileAsciiPid:
        QVERIFY(startOwner());
        QVERIFY(writeFile(lockPath, QByteArray::number(owner.processId()).rightJustified(10, ' ') + '\n'));
        mentioned = QStringLiteral("process %1").arg(owner.processId());
        break;
    case Fault::LockFileBinaryPid: {
        QVERIFY(startOwner());
        const pid_t pid = pid_t(owner.processId());
        QVERIFY(writeFile(lockPath, QByteArray(reinterpret_cast<const char *>(&pid), sizeof pid)));
        mentioned = QStringLiteral("process %1").arg(pid);
        break;
    }
    case Fault::LockFileQtLines:
        QVERIFY(startOwner());
        QVERIFY(writeFile(lockPath, QByteArray::number(owner.processId()) + "\nsleep\nthishost\n"));
        mentioned = QStringLiteral("process %1").arg(owner.processId());
        break;
    case Fault::Flock:
        line = openLine(pty.slavePath());
        QCOMPARE(::flock(line, LOCK_EX | LOCK_NB), 0);
        mentioned = QStringLiteral("process %1").arg(QCoreApplication::applicationPid());
        break;
    case Fault::LockPathFifo:
        QCOMPARE(::mkfifo(lockPathPath.constData(), 0666), 0);
        break;
    case Fault::LockPathDirectory:
        QCOMPARE(::mkdir(lockPathPath.constData(), 0755), 0);
        break;
    case Fault::LockPathSymlink:
        QCOMPARE(::symlink("/dev/zero", lockPathPath.constData()), 0);
        break;
    case Fault::LockPathDevice:
        QCOMPARE(::mknod(lockPathPath.constData(), S_IFCHR | 0666, makedev(1, 5)), 0); // like /dev/zero
        break;
    case Fault::LockPathGarbage:
        QVERIFY(writeFile(lockPath, QByteArray("\x01\xFFgarbage")));
        break;
    case Fault::OutputStopped:
    case Fault::HangUpWhileSending:
        // Output stopped on the line, as by a far end's flow control: the message cannot leave.
        line = openLine(pty.slavePath());
        QCOMPARE(::tcflow(line, TCOOFF), 0);
        if (fault == Fault::HangUpWhileSending) // the first thing the probe's send wait handles
            QTimer::singleShot(0, [&] { pty.closeMaster(); });
        break;
    }
    const QByteArray lockBefore = pathState(lockPath);

    QVERIFY(rig.probe());
    const QStringList errors = rig.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(said) && errors[0].contains(mentioned)
                 && errors[0].contains(QStringLiteral("serial port 1")),
             qPrintable(errors[0]));
    QCOMPARE(rig.log(), QString());
    QVERIFY(!rig.port.portOpen());
    QVERIFY(!rig.toolkit.ended());
    QCOMPARE(pty.read(1, 0), QByteArray()); // nothing reached the line
    QCOMPARE(pathState(lockPath), lockBefore); // the other program's lock, as it was
}

void TestLinkProbe::hangUpWhileWaitingGivesError()
{
    auto pty = std::make_unique<PseudoTerminal>();
    ProbeRig rig;
    rig.portPath = pty->slavePath();
    WhenWaiting farEnd(rig, [&] {
        pty->read(4, 2000);
        pty->closeMaster();
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    const QStringList errors = rig.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(rig.portPath) && errors[0].contains(QStringLiteral("was lost while waiting"))
                 && errors[0].contains(QStringLiteral("the line hung up")),
             qPrintable(errors[0]));
    QCOMPARE(rig.log(), waitingLine);
    QVERIFY(!rig.port.portOpen());
    rig.closeErrorBoxes();

    // The program keeps running: a later probe on a fresh line works.
    pty = std::make_unique<PseudoTerminal>();
    rig.portPath = pty->slavePath();
    WhenWaiting again(rig, [&] {
        pty->read(4, 2000);
        pty->write("back");
    });
    QVERIFY(rig.probe());
    QCOMPARE(rig.log(), waitingLine + waitingLine + receivingLine + QStringLiteral("back\r\n"));
}

void TestLinkProbe::endingIsImmediateFromAnyPoint_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<Ending>("ending");
    const std::pair<const char *, Phase> phases[] = {{"waiting for the answer", Phase::Waiting},
                                                     {"stalled send", Phase::StalledSend},
                                                     {"error box shown", Phase::ErrorBoxShown}};
    const std::pair<const char *, Ending> endings[]
        = {{"Exit", Ending::ExitItem},   {"Ctrl+Q", Ending::CtrlQ},  {"close box", Ending::CloseBox},
           {"SIGTERM", Ending::Sigterm}, {"SIGINT", Ending::Sigint}, {"SIGHUP", Ending::Sighup}};
    for (const auto &[phaseName, phase] : phases) {
        for (const auto &[endingName, ending] : endings)
            QTest::addRow("%s, %s", phaseName, endingName) << phase << ending;
    }
}

void TestLinkProbe::endingIsImmediateFromAnyPoint()
{
    QFETCH(Phase, phase);
    QFETCH(Ending, ending);
    PseudoTerminal pty;
    ProbeRig rig;
    rig.portPath = pty.slavePath();
    // As the program itself wires it.
    const app::TerminationSignals endOnSignal([&] { rig.toolkit.dispatch(QStringLiteral("Form_Unload")); });
    QWidget *window = rig.toolkit.window();

    const auto end = [&] {
        switch (ending) {
        case Ending::ExitItem:
            rig.exitAction()->trigger();
            break;
        case Ending::CtrlQ: {
            // To the window that has the focus: the main window, or the error box over it.
            QWidget *focused = phase == Phase::ErrorBoxShown ? rig.errorBox() : window;
            QVERIFY(focused);
            focused->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(focused));
            QTest::keyClick(focused, Qt::Key_Q, Qt::ControlModifier);
            break;
        }
        case Ending::CloseBox:
            // Qt drops the window system's close of a window that a modal box blocks.
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            window->close();
            break;
        case Ending::Sigterm:
            ::raise(SIGTERM);
            break;
        case Ending::Sigint:
            ::raise(SIGINT);
            break;
        case Ending::Sighup:
            ::raise(SIGHUP);
            break;
        }
        QTRY_VERIFY(rig.toolkit.ended());
    };

    int line = -1;
    const auto closeLine = qScopeGuard([&] {
        if (line >= 0)
            ::close(line);
    });
    std::unique_ptr<WhenWaiting> farEnd;
    switch (phase) {
    case Phase::Waiting:
        farEnd = std::make_unique<WhenWaiting>(rig, [&] {
            pty.read(4, 2000);
            end();
        });
        QVERIFY(rig.probe());
        QVERIFY(farEnd->ran());
        QCOMPARE(rig.log(), waitingLine);
        break;
    case Phase::StalledSend:
        line = openLine(pty.slavePath());
        QCOMPARE(::tcflow(line, TCOOFF), 0);
        QTimer::singleShot(0, end);
        QVERIFY(rig.probe());
        QCOMPARE(rig.log(), QString());
        break;
    case Phase::ErrorBoxShown:
        rig.portPath = QStringLiteral("/dev/quenwick-no-such-port");
        QVERIFY(rig.probe());
        QCOMPARE(rig.errors().size(), 1);
        end();
        break;
    }
    QVERIFY(rig.toolkit.ended());
    QVERIFY(!rig.port.portOpen());
    QCOMPARE(rig.errors(), QStringList()); // the box went with the program
    QVERIFY(!window->isVisible());

    // An answer coming late wakes nothing: the probe never resumes.
    pty.write("late");
    QCoreApplication::processEvents();
    QVERIFY(!rig.log().contains(receivingLine));

    // No stale lock or exclusive hold keeps the line from the next program.
    QVERIFY(!QFile::exists(qtLockFile(pty.slavePath())));
    QSerialPort next(pty.slavePath());
    QVERIFY2(next.open(QIODevice::ReadWrite), qPrintable(next.errorString()));
}

QUENWICK_TEST_MAIN(TestLinkProbe)

#include "tst_link_probe.moc"
