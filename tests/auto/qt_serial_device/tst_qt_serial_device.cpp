// The port on Qt Serial Port (the one Windows uses), under the link probe on
// the real window, with a pseudo-terminal playing the calculator.

#include "link/system/system_serial_port.h"
#include "probe_rig.h"
#include "test_main.h"

#include <QFile>
#include <QScopeGuard>

#include <thread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace quenwick;
using testing::LineRig;
using testing::receivingLine;
using testing::waitingLine;
using testing::WhenWaiting;

namespace {
// The ways the line can fail. The port path does not exist, the far end closes the pseudo-terminal
// during the wait, or another descriptor suspends output with tcflow before the probe sends.
enum class Fault { AbsentPort, HangUpWhileWaiting, OutputStopped };
} // namespace

// Registered so that Fault can serve as a QTest data column.
Q_DECLARE_METATYPE(Fault)

class TestQtSerialDevice : public QObject {
    Q_OBJECT

private slots:
    void logsAnswer_data();
    void logsAnswer();
    void lineFaultGivesError_data();
    void lineFaultGivesError();
};

void TestQtSerialDevice::logsAnswer_data()
{
    QTest::addColumn<bool>("atOnce"); // the far end answers as the message arrives, before "^Waiting^"
    QTest::newRow("answered while waiting") << false;
    QTest::newRow("answered at once") << true;
}

// The far end replies either from its own thread or from the WhenWaiting callback. Both ways must
// log the same single reply.
void TestQtSerialDevice::logsAnswer()
{
    QFETCH(bool, atOnce);
    LineRig rig(link::openQtSerialDevice);
    QByteArray sent;
    // Takes the probe's message, then replies with a carriage return, which the log shows as
    // U+240D before its line ending.
    const auto answer = [&] {
        sent = rig.takeMessage();
        rig.pty.write("TI-89\r");
    };
    // At once: the instant the fourth byte arrives, whatever the probe is doing.
    std::thread answersAtOnce;
    // The thread starts before probe, so the reply can arrive before the probe reaches its wait.
    if (atOnce)
        answersAtOnce = std::thread(answer);
    WhenWaiting farEnd(rig, [&] {
        if (!atOnce)
            answer();
    });
    const bool answered = rig.probe(5000);
    // Joined only after probe returns; destroying a joinable std::thread calls std::terminate.
    if (answersAtOnce.joinable())
        answersAtOnce.join();
    QVERIFY2(answered, "no answer logged: the port lost it");
    QCOMPARE(sent.toHex(' '), QByteArray("48 98 00 00"));
    QCOMPARE(rig.log(), waitingLine + receivingLine + QStringLiteral(u"TI-89\u240D\r\n"));
    QCOMPARE(rig.errors(), QStringList());
    QVERIFY(!rig.port.portOpen());
}

void TestQtSerialDevice::lineFaultGivesError_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no such port") << Fault::AbsentPort << QStringLiteral("Cannot open serial port 1") << QString();
    QTest::newRow("hang-up while waiting")
        << Fault::HangUpWhileWaiting << QStringLiteral("was lost while waiting") << waitingLine;
    QTest::newRow("output stopped by the far end")
        << Fault::OutputStopped << QStringLiteral("had not left after") << QString();
}

void TestQtSerialDevice::lineFaultGivesError()
{
    QFETCH(Fault, fault);
    QFETCH(QString, said);
    QFETCH(QString, logged);
    LineRig rig(link::openQtSerialDevice);
    // -1 means no extra descriptor is open. The guard closes it on every exit, including an early
    // return from a failed check.
    int line = -1; // another program's descriptor of the line
    const auto closeLine = qScopeGuard([&] {
        if (line >= 0)
            ::close(line);
    });
    if (fault == Fault::AbsentPort)
        rig.portPath = QStringLiteral("/dev/quenwick-no-such-port");
    if (fault == Fault::OutputStopped) {
        // Opened non-blocking and without becoming the controlling terminal; TCOOFF then suspends
        // output on the line the probe writes to.
        line = ::open(QFile::encodeName(rig.portPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QCOMPARE(::tcflow(line, TCOOFF), 0);
    }
    // Only the hang-up row reaches the waiting stage, and the check of farEnd.ran() below expects
    // the callback to run for that row alone.
    WhenWaiting farEnd(rig, [&] {
        rig.takeMessage();
        rig.pty.closeMaster();
    });

    // True means the probe finished within 5000 ms, here by reporting the fault rather than
    // hanging.
    QVERIFY2(rig.probe(5000), "the probe hung instead of reporting the fault");
    const QStringList errors = rig.errors();
    QCOMPARE(errors.size(), 1);
    // The error names the port both by number and by path, for example "serial port 1
    // (/dev/quenwick-no-such-port)".
    QVERIFY2(errors[0].contains(said) && errors[0].contains(QStringLiteral("serial port 1 (%1)").arg(rig.portPath)),
             qPrintable(errors[0]));
    QCOMPARE(rig.log(), logged);
    QCOMPARE(farEnd.ran(), fault == Fault::HangUpWhileWaiting);
    QVERIFY(!rig.port.portOpen());
    // A line fault is reported as an error without ending the program.
    QVERIFY(!rig.toolkit.ended());
}

QUENWICK_TEST_MAIN(TestQtSerialDevice)

#include "tst_qt_serial_device.moc"
