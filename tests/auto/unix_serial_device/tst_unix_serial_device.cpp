// The Unix serial port's own decisions, where a pseudo-terminal cannot show
// them: the line settings it asks of the device, and how it reads lock files.

#include "link/system/unix_serial_device.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenwick::link;

class TestUnixSerialDevice : public QObject {
    Q_OBJECT

private slots:
    void lineIsRaw300Baud8N1WithoutFlowControl();
    void lockFileOwner_data();
    void lockFileOwner();
    void liveLockOfAnotherUserIsHonoured();
};

void TestUnixSerialDevice::lineIsRaw300Baud8N1WithoutFlowControl()
{
    // Whatever the device was set to before.
    termios line{};
    line.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
    line.c_iflag = IXON | IXOFF | IXANY | ICRNL | ISTRIP;
    line.c_oflag = OPOST | ONLCR;
    line.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    cfsetispeed(&line, B9600);
    cfsetospeed(&line, B9600);
    setProbeLine(line);
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD)); // no modem lines needed
    QCOMPARE(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), tcflag_t(0));
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
    QCOMPARE(cfgetispeed(&line), speed_t(B300));
    QCOMPARE(cfgetospeed(&line), speed_t(B300));
    // A read with nothing waiting says so (EAGAIN) rather than returning 0, which is a hang-up.
    QCOMPARE(int(line.c_cc[VMIN]), 1);
}

void TestUnixSerialDevice::lockFileOwner_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("owner"); // 0: none
    QTest::newRow("\"%10d\\n\"") << QByteArray("      1234\n") << 1234;
    QTest::newRow("without a newline") << QByteArray("1234") << 1234;
    QTest::newRow("five digits alone") << QByteArray("12345") << 12345;
    QTest::newRow("PID, program and user") << QByteArray("     12345 minicom root\n") << 12345;
    QTest::newRow("Qt's lines") << QByteArray("4321\nsleep\nthishost\n") << 4321;
    QTest::newRow("binary 2612, a newline among its bytes") << QByteArray("\x34\x0a\x00\x00", 4) << 2612;
    QTest::newRow("binary 668209, digits among its bytes") << QByteArray("\x31\x32\x0a\x00", 4) << 668209;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("garbage") << QByteArray("\x01\xFFgarbage") << 0;
    QTest::newRow("zero") << QByteArray("         0\n") << 0;
    QTest::newRow("negative") << QByteArray("        -5\n") << 0;
}

void TestUnixSerialDevice::lockFileOwner()
{
    QFETCH(QByteArray, content);
    QFETCH(int, owner);
    const std::optional<pid_t> read = quenwick::link::lockFileOwner(content);
    QCOMPARE(read.value_or(0), pid_t(owner));
}

void TestUnixSerialDevice::liveLockOfAnotherUserIsHonoured()
{
    // A process of another user is alive though kill(pid, 0) fails (EPERM). Run
    // as root, the check runs in a child that has become nobody, and the lock
    // names this root process; run as anyone else, it names process 1.
    QTemporaryDir lockDirectory;
    QVERIFY(lockDirectory.isValid());
    QVERIFY(::chmod(QFile::encodeName(lockDirectory.path()).constData(), 01777) == 0);
    const pid_t owner = ::getuid() == 0 ? ::getpid() : 1;
    const QString lockFile = lockDirectory.filePath(QStringLiteral("LCK..ttyS0"));
    const QByteArray lock = QByteArray::number(owner).rightJustified(10, ' ') + '\n';
    {
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(lock) == lock.size());
    }
    int report[2];
    QVERIFY(::pipe(report) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(report[0]);
        const passwd *nobody = ::getpwnam("nobody");
        if (::getuid() == 0 && (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
            ::_exit(2);
        bool taken = false;
        const QByteArray why = takeLockFile(lockFile, taken).toUtf8();
        const bool honoured = !taken && why.contains("in use by process " + QByteArray::number(owner));
        [[maybe_unused]] const auto written = ::write(report[1], why.constData(), size_t(why.size()));
        ::_exit(honoured ? 0 : 1);
    }
    ::close(report[1]);
    QFile said;
    QVERIFY(said.open(report[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QByteArray why = said.readAll();
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) != 2, "cannot become the user nobody");
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, why.isEmpty() ? "the lock was taken" : why.constData());
    QFile file(lockFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), lock);
}

QTEST_GUILESS_MAIN(TestUnixSerialDevice)

#include "tst_unix_serial_device.moc"
