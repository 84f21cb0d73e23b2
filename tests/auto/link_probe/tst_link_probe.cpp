// The hidden link probe end to end: the real window toolkit (offscreen), the real
// serial port layer, and a pseudo-terminal whose master side plays the calculator.

#include "app/termination_signals.h"
#include "link/log_text.h"
#include "link/system/system_serial_port.h"
#include "probe_rig.h"
#include "test_main.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <ctime>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>

using namespace quenwick;
using testing::LineRig;
using testing::PseudoTerminal;
using testing::receivingLine;
using testing::waitingLine;
using testing::WhenWaiting;

namespace {

// Opens the slave side as another program would.
int openLine(const QString &path)
{
    // O_NONBLOCK keeps the open from waiting for the line; O_NOCTTY keeps the test from taking the
    // line as its controlling terminal. It returns -1 on failure, which callers check.
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // True only if the whole content was written; an existing file is truncated first.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// What sits at a path, as lstat sees it: its type and, for a regular file, its content.
QByteArray pathState(const QString &path)
{
    // lstat does not follow a symbolic link, so a link at the path shows as a link. The type bits
    // are printed in octal, for example "100000" for a regular file. A regular file then adds ":"
    // and its content, as in "100000:      4242\n".
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "absent";
    QByteArray state = QByteArray::number(status.st_mode & S_IFMT, 8);
    QFile file(path);
    if (S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
        state += ':' + file.readAll();
    return state;
}

// Whether the line is set for one program's sole use (exclusive mode).
bool exclusive(int line)
{
    // Also false when the ioctl itself fails.
    int set = 0;
    return ::ioctl(line, TIOCGEXCL, &set) == 0 && set != 0;
}

// Each value is one way the port can be unavailable; the switch in
// lineFaultGivesErrorAndSendsNothing sets it up.
enum class Fault {
    AbsentPort,
    OpenExclusively,
    LockFileAsciiPid,
    LockFilePidWithoutNewline,
    LockFilePidAndMore,
    LockFileQtLines,
    LockFileBinaryPid,
    LockFileBeingWritten,
    Flock,
    LockPathFifo,
    LockPathDirectory,
    LockPathSymlink,
    LockPathDevice,
    LockPathGarbage,
    LockDirectoryAFile,
    TooFewFileDescriptors,
    OutputStopped,
    HangUpWhileSending,
};

// Phase is where the probe is when the program ends; Ending is how it is ended.
enum class Phase { Waiting, StalledSend, ErrorBoxShown };
enum class Ending { ExitItem, CtrlQ, CloseBox, Sigterm, Sigint, Sighup };

} // namespace

// Registering the enums lets them serve as QTest data columns.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Ending)

class TestLinkProbe : public QObject {
    Q_OBJECT

private slots:
    void sendsProbeMessageAt300Baud8N1();
    void logsAnswer_data();
    void logsAnswer();
    void takesOnlyWhatHasArrived();
    void windowKeepsWorkingWhileTheCalculatorIsSilent();
    void secondProbeAddsThreeLines();
    void clickDuringAProbeDoesNothing();
    void inputBeforeTheMessageIsNotTheAnswer_data();
    void inputBeforeTheMessageIsNotTheAnswer();
    void holdsItsClaimWhileItHasThePort();
    void staleLockFileIsCleared();
    void withoutALockDirectoryTheOtherClaimsHold();
    void lineFaultGivesErrorAndSendsNothing_data();
    void lineFaultGivesErrorAndSendsNothing();
    void hangUpWhileWaitingGivesError();
    void endingIsImmediateFromAnyPoint_data();
    void endingIsImmediateFromAnyPoint();
};

void TestLinkProbe::sendsProbeMessageAt300Baud8N1()
{
    LineRig rig;
    QByteArray sent;
    std::optional<termios> line;
    // The far end's part runs inside the probe's wait, while the probe holds the port, so the line
    // settings read here are the ones the probe set.
    WhenWaiting farEnd(rig, [&] {
        line = rig.pty.lineSettings();
        sent = rig.takeMessage();
        // Anything past the four bytes would be a fault too.
        sent += rig.pty.read(1, 0);
        // Any answer ends the wait; "ok" is logged after the "^Receiving^" line.
        rig.pty.write("ok");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(rig.askedPort, 1);
    // The message is exactly these four bytes.
    QCOMPARE(sent.toHex(' '), QByteArray("48 98 00 00"));
    // What a pseudo-terminal shows of the line; it always reports 8 bits without
    // parity, so tst_unix_serial_device checks those where they are set.
    QVERIFY(line.has_value());
    QCOMPARE(cfgetospeed(&*line), speed_t(B300));
    QCOMPARE(cfgetispeed(&*line), speed_t(B300));
    QCOMPARE(line->c_cflag & CSTOPB, tcflag_t(0)); // one stop bit
    QCOMPARE(line->c_cflag & CRTSCTS, tcflag_t(0)); // a cable without CTS cannot hold the message
    QCOMPARE(line->c_iflag & (IXON | IXOFF), tcflag_t(0)); // bytes 0x11 and 0x13 are data
    // Raw input: no line editing, and nothing received is echoed back to the calculator.
    QCOMPARE(line->c_lflag & (ICANON | ECHO), tcflag_t(0));
    // The log is three lines: the waiting line, the receiving line, then the answer ended by CR
    // LF.
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
    // The log's text, line ends and all, is what the window shows.
    QCOMPARE(rig.toolkit.text(QStringLiteral("txtLog")), rig.log());
    // The probe closes the port once the answer is logged.
    QVERIFY(!rig.port.portOpen());
    QVERIFY(rig.errors().isEmpty());
}

void TestLinkProbe::logsAnswer_data()
{
    // Each row gives the bytes the far end sends and the text the log must show for them.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("atOnce"); // the far end answers as the message arrives, before "^Waiting^"
    QTest::newRow("plain ASCII") << QByteArray("TI-89 OK") << QStringLiteral("TI-89 OK") << false;
    // A zero byte shows as U+2400, the symbol for NUL, so that it stays visible in the log.
    QTest::newRow("zero bytes") << QByteArray::fromHex("00 41 00") << QStringLiteral(u"\u2400A\u2400") << false;
    QTest::newRow("0x98 small tilde") << QByteArray("\x98") << QStringLiteral(u"\u02DC") << false;
    // CR and LF inside the answer show as U+240D and U+240A, so the only real line end is the CR
    // LF that the log adds.
    QTest::newRow("CR and LF") << QByteArray("AB\r\nCD\r") << QStringLiteral(u"AB\u240D\u240ACD\u240D") << false;
    QTest::newRow("probe message echoed")
        << QByteArray::fromHex("48 98 00 00") << QStringLiteral(u"H\u02DC\u2400\u2400") << false;
    QTest::newRow("e acute, DEL, unassigned 0x81")
        << QByteArray("\xE9\x7F\x81") << QStringLiteral(u"\u00E9\u2421⟨81⟩") << false;
    QByteArray long4000(4000, 'x');
    // A long answer must come through whole, with nothing cut off.
    QTest::newRow("4,000 bytes") << long4000 << QString(4000, u'x') << false;
    QTest::newRow("answered at once") << QByteArray("quick") << QStringLiteral("quick") << true;
    QTest::newRow("answered at once, 4,000 bytes") << long4000 << QString(4000, u'x') << true;
}

void TestLinkProbe::logsAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, logged);
    QFETCH(bool, atOnce);
    LineRig rig;
    std::optional<QString> logWhenAnswered;
    // Records the log as it stands when the answer is written. The four-byte message is taken off
    // the line first, so it is not counted as an answer.
    const auto answerNow = [&] {
        logWhenAnswered = rig.log();
        QCOMPARE(rig.takeMessage().size(), 4);
        rig.pty.write(answer);
    };
    // At once: from the first event the probe handles, once its message is out.
    if (atOnce)
        QTimer::singleShot(0, answerNow);
    WhenWaiting farEnd(rig, [&] {
        if (!atOnce)
            answerNow();
    });
    QVERIFY2(rig.probe(5000), "no answer logged: the probe lost it");
    // Answered at once, the log was still empty; answered in the wait, it held only the waiting
    // line.
    QCOMPARE(logWhenAnswered, std::optional(atOnce ? QString() : waitingLine));
    QCOMPARE(rig.log(), waitingLine + receivingLine + logged + QStringLiteral("\r\n"));
    QCOMPARE(rig.toolkit.text(QStringLiteral("txtLog")), rig.log());
}

void TestLinkProbe::takesOnlyWhatHasArrived()
{
    // What has arrived when the probe wakes is the answer. The far end goes on
    // sending from the first event handled once "^Receiving^" shows: a probe
    // that read on would get those bytes.
    LineRig rig;
    WhenWaiting farEnd = rig.answerWhenWaiting("TI");
    bool laterSent = false;
    QObject context;
    // The connection lives as long as context, so it cannot fire after this test. laterSent makes
    // sure the further bytes are sent once only, one event after the receiving line shows.
    QObject::connect(rig.logBox(), &QPlainTextEdit::textChanged, &context, [&] {
        if (!laterSent && rig.log().endsWith(receivingLine)) {
            laterSent = true;
            QTimer::singleShot(0, &context, [&] { rig.pty.write("-89"); });
        }
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    // The later write must have been scheduled, or the check below would prove nothing.
    QTRY_VERIFY(laterSent);
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("TI\r\n"));
}

void TestLinkProbe::windowKeepsWorkingWhileTheCalculatorIsSilent()
{
    LineRig rig;
    // The demo script's folder list in the real window.
    auto *folders = rig.toolkit.window()->findChild<QListWidget *>(QStringLiteral("lstFolder"));
    int foldersWhenAnswered = 0;
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        // The demo script goes on inside the wait: its next folder arrives.
        const int before = folders->count();
        // Waits up to 5 s for one more folder, or accepts all four if the script had already
        // finished them; either way the window was not blocked by the wait.
        QTRY_VERIFY_WITH_TIMEOUT(folders->count() > before || folders->count() == 4, 5000);
        foldersWhenAnswered = folders->count();
        rig.pty.write("!");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    // At least one folder was in when the answer came.
    QVERIFY(foldersWhenAnswered > 0);
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("!\r\n"));
}

void TestLinkProbe::secondProbeAddsThreeLines()
{
    LineRig rig;
    // Each round sets its own far end, which lives only for that round.
    for (const char *answer : {"first", "second"}) {
        WhenWaiting farEnd = rig.answerWhenWaiting(answer);
        QVERIFY(rig.probe());
        QVERIFY(farEnd.ran());
    }
    // The second probe appends its three lines after the first probe's three; nothing is cleared.
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("first\r\n") + waitingLine + receivingLine
                            + QStringLiteral("second\r\n"));
    QCOMPARE(rig.toolkit.text(QStringLiteral("txtLog")), rig.log());
}

void TestLinkProbe::clickDuringAProbeDoesNothing()
{
    LineRig rig;
    // The button that starts a probe.
    auto *button = rig.toolkit.window()->findChild<QPushButton *>(QStringLiteral("Command8"));
    QByteArray sentAfterSecondClick;
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        button->click(); // runs nested, inside the waiting probe
        // A second message would be waiting on the line now; nothing is.
        sentAfterSecondClick = rig.pty.read(1, 0);
        rig.pty.write("one");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QCOMPARE(sentAfterSecondClick, QByteArray());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("one\r\n"));
    // The ignored click raised no error either.
    QCOMPARE(rig.errors(), QStringList());

    // Once the probe has ended, a click probes again.
    WhenWaiting again = rig.answerWhenWaiting("two");
    QVERIFY(rig.probe());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("one\r\n") + waitingLine + receivingLine
                            + QStringLiteral("two\r\n"));
}

void TestLinkProbe::inputBeforeTheMessageIsNotTheAnswer_data()
{
    QTest::addColumn<QByteArray>("stale");
    // Stale input lies on the line before the probe starts. The 1 MiB row writes only what the
    // pseudo-terminal's buffer takes.
    QTest::newRow("one byte") << QByteArray("?");
    QTest::newRow("4,200 bytes") << QByteArray(4200, 'S');
    QTest::newRow("a 1 MiB flood, as much as the line takes") << QByteArray(1 << 20, 'F');
}

void TestLinkProbe::inputBeforeTheMessageIsNotTheAnswer()
{
    QFETCH(QByteArray, stale);
    LineRig rig;
    // At least some stale input must have reached the line for the row to test anything.
    QVERIFY(rig.pty.writeWhatFits(stale) > 0);
    WhenWaiting farEnd = rig.answerWhenWaiting("ok");
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    // None of the stale bytes shows in the log, only the real answer.
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
}

void TestLinkProbe::holdsItsClaimWhileItHasThePort()
{
    // While the probe has the port, every way serial programs respect keeps
    // another one off it; once it is done, none is left behind.
    LineRig rig;
    // A second descriptor on the same line, as another program would hold it; the scope guard
    // closes it whatever the outcome.
    const int other = openLine(rig.portPath);
    QVERIFY(other >= 0);
    const auto closeOther = qScopeGuard([&] { ::close(other); });
    const QByteArray lockPath = QFile::encodeName(rig.lockFilePath());
    bool flockHeld = false;
    bool exclusiveSet = false;
    bool lockFileHeld = false;
    QByteArray lockFile;
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        // A non-blocking flock that fails with EWOULDBLOCK means the probe holds an exclusive
        // flock on the device.
        flockHeld = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        exclusiveSet = exclusive(other);
        // O_CREAT with O_EXCL fails with EEXIST only if the lock file is already there.
        const int lock = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        lockFileHeld = lock < 0 && errno == EEXIST;
        if (lock >= 0)
            ::close(lock);
        lockFile = pathState(rig.lockFilePath());
        rig.pty.write("ok");
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    QVERIFY2(flockHeld, "the probe holds no flock");
    QVERIFY2(exclusiveSet, "the probe has not set exclusive mode");
    QVERIFY2(lockFileHeld, "the probe holds no lock file");
    // The lock file is a regular file holding the probe's own PID right-justified in ten
    // characters and a newline, the "%10d\n" form named in the lock-file rows below.
    QCOMPARE(lockFile,
             "100000:" + QByteArray::number(QCoreApplication::applicationPid()).rightJustified(10, ' ') + '\n');
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
    // After the probe, the lock file is removed, exclusive mode is cleared, and the flock is
    // released.
    QCOMPARE(pathState(rig.lockFilePath()), QByteArray("absent"));
    QVERIFY2(!exclusive(other), "the probe left the line in exclusive mode");
    QVERIFY2(::flock(other, LOCK_EX | LOCK_NB) == 0, "the probe left its flock");
}

void TestLinkProbe::staleLockFileIsCleared()
{
    // A lock file whose process is gone is left over from a crash: the probe clears it.
    QProcess gone;
    // Starts a process and waits for it to end, so its PID names no running process.
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished());
    LineRig rig;
    // Written in the same ten-character form that the probe itself writes.
    QVERIFY(writeFile(rig.lockFilePath(), QByteArray::number(gonePid).rightJustified(10, ' ') + '\n'));
    WhenWaiting farEnd = rig.answerWhenWaiting("ok");
    QVERIFY(rig.probe());
    QCOMPARE(rig.errors(), QStringList());
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
    // The probe removed the stale file, then its own lock file after the answer.
    QCOMPARE(pathState(rig.lockFilePath()), QByteArray("absent"));
}

void TestLinkProbe::withoutALockDirectoryTheOtherClaimsHold()
{
    // Where the lock directory does not exist, no program on the machine keeps
    // lock files there: the probe runs on its flock and exclusive mode alone.
    LineRig rig;
    // Removes the lock directory; the guard recreates it so that the rig finds it as it expects.
    QVERIFY(QDir(rig.lockDirectory.path()).removeRecursively());
    const auto restore = qScopeGuard([&] { QDir().mkdir(rig.lockDirectory.path()); });
    const int other = openLine(rig.portPath);
    QVERIFY(other >= 0);
    const auto closeOther = qScopeGuard([&] { ::close(other); });
    bool flockHeld = false;
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        flockHeld = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        rig.pty.write("ok");
    });
    QVERIFY(rig.probe());
    QVERIFY2(rig.errors().isEmpty(), qPrintable(rig.errors().join(u'\n')));
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral("ok\r\n"));
    QVERIFY2(flockHeld, "the probe holds no flock");
    // The probe does not create the missing directory.
    QVERIFY(!QFileInfo::exists(rig.lockDirectory.path()));
}

void TestLinkProbe::lineFaultGivesErrorAndSendsNothing_data()
{
    QTest::addColumn<Fault>("fault");
    // Each said string is a part of the error message; the test checks that the message contains
    // it.
    QTest::addColumn<QString>("said"); // "%pid" stands for the process that holds the lock file
    const QString heldBy = QStringLiteral("it is in use by process %pid, which holds its lock file");
    QTest::newRow("no such port") << Fault::AbsentPort << QStringLiteral("No such file or directory");
    QTest::newRow("opened for sole use (TIOCEXCL)")
        << Fault::OpenExclusively << QStringLiteral("another program has opened it for its sole use");
    QTest::newRow(R"(lock file, "%10d\n")") << Fault::LockFileAsciiPid << heldBy;
    QTest::newRow("lock file, the PID without a newline") << Fault::LockFilePidWithoutNewline << heldBy;
    QTest::newRow("lock file, the PID and more") << Fault::LockFilePidAndMore << heldBy;
    QTest::newRow("lock file, Qt's lines") << Fault::LockFileQtLines << heldBy;
    QTest::newRow("lock file, binary PID") << Fault::LockFileBinaryPid << heldBy;
    QTest::newRow("lock file being written (empty)")
        << Fault::LockFileBeingWritten << QStringLiteral("another program is taking it");
    QTest::newRow("flock on the device") << Fault::Flock
                                         << QStringLiteral("another program holds a lock (flock) on it");
    // Four kinds of non-regular file at the lock path each get the same message.
    for (const auto &[name, fault] : {std::pair{"FIFO", Fault::LockPathFifo},
                                      {"directory", Fault::LockPathDirectory},
                                      {"symbolic link", Fault::LockPathSymlink},
                                      {"device", Fault::LockPathDevice}})
        QTest::addRow("%s at the lock path", name) << fault << QStringLiteral("is not a lock file");
    // Unreadable content with a modification time an hour in the past.
    QTest::newRow("garbage lock file, an hour old")
        << Fault::LockPathGarbage << QStringLiteral("names no running process; remove it if no program");
    QTest::newRow("lock directory is a file") << Fault::LockDirectoryAFile << QStringLiteral("(Not a directory)");
    QTest::newRow("too few file descriptors")
        << Fault::TooFewFileDescriptors << QStringLiteral("(Too many open files)");
    QTest::newRow("output stopped by the far end") << Fault::OutputStopped << QStringLiteral("had not left after");
    QTest::newRow("hang-up while sending") << Fault::HangUpWhileSending << QStringLiteral("the line hung up");
}

void TestLinkProbe::lineFaultGivesErrorAndSendsNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QString, said);
    LineRig rig;
    if (fault == Fault::AbsentPort)
        rig.portPath = QStringLiteral("/dev/quenwick-no-such-port");
    const QString lockPath = rig.lockFilePath();
    const QByteArray lockPathPath = QFile::encodeName(lockPath);

    // The sleep keeps a real PID alive for the lock-file rows; the guard kills it and waits for it
    // to finish.
    QProcess owner; // a live program that holds the port by its lock file
    const auto stopOwner = qScopeGuard([&] { owner.kill(), owner.waitForFinished(); });
    owner.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(owner.waitForStarted());
    const auto pid = pid_t(owner.processId());
    // Puts the live PID into the expected message.
    said.replace(QLatin1String("%pid"), QString::number(pid));
    int line = -1; // the other program's own descriptor of the line
    const auto closeLine = qScopeGuard([&] {
        if (line >= 0)
            ::close(line);
    });
    // The descriptor limit is saved here and restored both right after the probe and at scope
    // exit.
    rlimit descriptors{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &descriptors), 0);
    const auto restoreLimits = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &descriptors); });
    const QString lockDirectory = rig.lockDirectory.path();
    // Undoes the case where the lock directory was replaced by a plain file.
    const auto restoreLockDirectory = qScopeGuard([&] {
        if (QFileInfo(lockDirectory).isFile())
            QFile::remove(lockDirectory), QDir().mkdir(lockDirectory);
    });
    switch (fault) {
    case Fault::AbsentPort:
        break;
    case Fault::OpenExclusively:
        line = openLine(rig.portPath);
        QCOMPARE(::ioctl(line, TIOCEXCL), 0);
        break;
    case Fault::LockFileAsciiPid:
        // The form checked in holdsItsClaimWhileItHasThePort, here naming the live sleep process.
        QVERIFY(writeFile(lockPath, QByteArray::number(pid).rightJustified(10, ' ') + '\n'));
        break;
    case Fault::LockFilePidWithoutNewline:
        QVERIFY(writeFile(lockPath, QByteArray::number(pid)));
        break;
    case Fault::LockFilePidAndMore:
        QVERIFY(writeFile(lockPath, "     " + QByteArray::number(pid) + " minicom root\n"));
        break;
    case Fault::LockFileQtLines:
        QVERIFY(writeFile(lockPath, QByteArray::number(pid) + "\nsleep\nthishost\n"));
        break;
    case Fault::LockFileBinaryPid:
        // The PID's raw bytes in this machine's byte order, with no text at all.
        QVERIFY(writeFile(lockPath, QByteArray(reinterpret_cast<const char *>(&pid), sizeof pid)));
        break;
    case Fault::LockFileBeingWritten:
        // An empty file, as another program leaves it between creating and writing.
        QVERIFY(writeFile(lockPath, QByteArray()));
        break;
    case Fault::Flock:
        line = openLine(rig.portPath);
        QCOMPARE(::flock(line, LOCK_EX | LOCK_NB), 0);
        break;
    case Fault::LockPathFifo:
        // Each of these calls creates a non-regular file at the lock path.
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
    case Fault::LockPathGarbage: {
        QVERIFY(writeFile(lockPath, QByteArray("\x01\xFFgarbage")));
        // The same past time is given for both access and modification.
        const utimbuf hourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
        QCOMPARE(::utime(lockPathPath.constData(), &hourAgo), 0);
        break;
    }
    case Fault::LockDirectoryAFile:
        // Replaces the lock directory with an empty regular file of the same name.
        QVERIFY(QDir(lockDirectory).removeRecursively());
        QVERIFY(writeFile(lockDirectory, QByteArray()));
        break;
    case Fault::TooFewFileDescriptors: {
        // The next descriptor the program asks for is one too many.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit tight = descriptors;
        tight.rlim_cur = rlim_t(lowestFree);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        break;
    }
    case Fault::OutputStopped:
    case Fault::HangUpWhileSending:
        // Output stopped on the line, as by a far end's flow control: the message cannot leave.
        line = openLine(rig.portPath);
        // TCOOFF, issued through the other descriptor, suspends output on the line, so the probe's
        // four bytes stay queued.
        QCOMPARE(::tcflow(line, TCOOFF), 0);
        if (fault == Fault::HangUpWhileSending) // the first thing the probe's send wait handles
            QTimer::singleShot(0, [&] { rig.pty.closeMaster(); });
        break;
    }
    // The lock path's state before the probe, compared afterwards so that the probe is shown to
    // leave another program's lock as it was.
    const QByteArray lockBefore = pathState(lockPath);

    QVERIFY(rig.probe());
    ::setrlimit(RLIMIT_NOFILE, &descriptors);
    const QStringList errors = rig.errors();
    QCOMPARE(errors.size(), 1);
    // The single error must both give the reason and name the port by number and path.
    QVERIFY2(errors[0].contains(said) && errors[0].contains(QStringLiteral("serial port 1 (%1)").arg(rig.portPath)),
             qPrintable(errors[0]));
    // A fault before sending logs nothing, not even the waiting line.
    QCOMPARE(rig.log(), QString());
    QVERIFY(!rig.port.portOpen());
    // A failed probe does not end the program.
    QVERIFY(!rig.toolkit.ended());
    QCOMPARE(rig.pty.read(1, 0), QByteArray()); // nothing reached the line
    QCOMPARE(pathState(lockPath), lockBefore); // the other program's lock, as it was
}

void TestLinkProbe::hangUpWhileWaitingGivesError()
{
    LineRig rig;
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        // Closing the master side hangs up the line while the probe waits for an answer.
        rig.pty.closeMaster();
    });
    QVERIFY(rig.probe());
    QVERIFY(farEnd.ran());
    const QStringList errors = rig.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(rig.portPath) && errors[0].contains(QStringLiteral("was lost while waiting"))
                 && errors[0].contains(QStringLiteral("the line hung up")),
             qPrintable(errors[0]));
    // Only the waiting line was logged; no receiving line was added.
    QCOMPARE(rig.log(), waitingLine);
    QVERIFY(!rig.port.portOpen());
    // Closes the error box so that the next probe can run.
    rig.closeErrorBoxes();

    // The program keeps running: a later probe on a fresh line works.
    PseudoTerminal fresh;
    // Later probes use the new pseudo-terminal's slave side.
    rig.portPath = fresh.slavePath();
    WhenWaiting again(rig, [&] {
        // Takes the four-byte message, waiting up to 2 s for it, before answering.
        fresh.read(4, 2000);
        fresh.write("back");
    });
    QVERIFY(rig.probe());
    // The earlier waiting line stays in the log, in front of the new probe's three lines.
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
    // Three phases crossed with six endings give 18 rows such as "stalled send, SIGTERM".
    for (const auto &[phaseName, phase] : phases) {
        for (const auto &[endingName, ending] : endings)
            QTest::addRow("%s, %s", phaseName, endingName) << phase << ending;
    }
}

void TestLinkProbe::endingIsImmediateFromAnyPoint()
{
    QFETCH(Phase, phase);
    QFETCH(Ending, ending);
    LineRig rig;
    // As the program itself wires it.
    const app::TerminationSignals endOnSignal([&] { rig.toolkit.dispatch(QStringLiteral("Form_Unload")); });
    QWidget *window = rig.toolkit.window();

    // A failing check inside this lambda returns only from the lambda, so the callers' later
    // checks still run.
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
        // A signal reaches the program through its event loop; the rest end it at once.
        const bool signalled = ending == Ending::Sigterm || ending == Ending::Sigint || ending == Ending::Sighup;
        if (signalled)
            QTRY_VERIFY(rig.toolkit.ended());
        // qFail records the failure but lets the lambda go on, so dispatching Form_Unload here
        // lets the probe return rather than hang.
        if (!rig.toolkit.ended()) {
            QTest::qFail("the program did not end at once", __FILE__, __LINE__);
            rig.toolkit.dispatch(QStringLiteral("Form_Unload")); // so that the probe unwinds now
        }
    };

    int line = -1;
    const auto closeLine = qScopeGuard([&] {
        if (line >= 0)
            ::close(line);
    });
    std::unique_ptr<WhenWaiting> farEnd;
    switch (phase) {
    // The ending comes from inside the wait, after the message is out, so only the waiting line
    // was logged.
    case Phase::Waiting:
        farEnd = std::make_unique<WhenWaiting>(rig, [&] {
            rig.takeMessage();
            end();
        });
        QVERIFY(rig.probe());
        QVERIFY(farEnd->ran());
        QCOMPARE(rig.log(), waitingLine);
        break;
    case Phase::StalledSend:
        line = openLine(rig.portPath);
        // Output is stopped, so the send cannot finish. The single shot ends the program from the
        // first event that the send's wait handles, before anything is logged.
        QCOMPARE(::tcflow(line, TCOOFF), 0);
        QTimer::singleShot(0, end);
        QVERIFY(rig.probe());
        QCOMPARE(rig.log(), QString());
        break;
    case Phase::ErrorBoxShown:
        // The probe fails on a missing port and leaves its error box up; the program then ends
        // with the box still shown.
        rig.portPath = QStringLiteral("/dev/quenwick-no-such-port");
        QVERIFY(rig.probe());
        QCOMPARE(rig.errors().size(), 1);
        end();
        break;
    }
    QVERIFY(rig.toolkit.ended());
    QVERIFY(!rig.port.portOpen());
    // Ending the program closed any error box, so none is left.
    QCOMPARE(rig.errors(), QStringList()); // the box went with the program
    QVERIFY(!window->isVisible());

    // An answer coming late wakes nothing: the probe never resumes.
    rig.pty.write("late");
    QCoreApplication::processEvents();
    QVERIFY(!rig.log().contains(receivingLine));

    // No lock file, flock or exclusive mode keeps the line from the next program.
    link::SystemSerialPort next([&](int) { return rig.pty.slavePath(); },
                                link::unixDeviceOpener(rig.lockDirectory.path()));
    try {
        next.setPortOpen(true);
    } catch (const link::LinkError &error) {
        QFAIL(error.what());
    }
}

QUENWICK_TEST_MAIN(TestLinkProbe)

#include "tst_link_probe.moc"
