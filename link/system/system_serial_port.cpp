/*
 * Adapts a SerialDevice, opened through the injected namer and opener, to the SerialPort
 * operations. The port number may change only while the port is closed, only "300,N,8,1" is
 * accepted as line settings, and sending, reading and checking the line all need an open device.
 * Each output starts a deadline sized to its bytes and a 10 ms watch timer that wakes the event
 * loop until nothing is unsent. checkLine turns a lost line, or unsent bytes that outlive that
 * deadline, into a LinkError.
 */
#include "system_serial_port.h"

#include <limits>

namespace quenwick::link {

namespace {

const QString lineSettings = QStringLiteral("300,N,8,1");
const QString checkCable = QStringLiteral("Check that the link cable is plugged in and the calculator is on.");

// The bytes' time on the wire (start, 8 data and stop bits at 300 baud), and
// two seconds more to leave the system's buffers.
qint64 sendTimeMs(qsizetype bytes)
{
    // Ten bits per byte at 300 baud: 30 bytes take 30 * 1000 * 10 / 300 = 1000 ms on the wire, so
    // the deadline is 3000 ms.
    return qint64(bytes) * 1000 * 10 / 300 + 2000;
}

int asCount(qint64 bytes)
{
    // The SerialPort counts are ints, so any qint64 above INT_MAX reports as INT_MAX.
    return int(std::min<qint64>(bytes, std::numeric_limits<int>::max()));
}

} // namespace

SystemSerialPort::SystemSerialPort(PortNamer portName, DeviceOpener open)
    : m_portName(std::move(portName))
    , m_open(std::move(open))
{
    m_sendWatch.setInterval(std::chrono::milliseconds(10));
    QObject::connect(&m_sendWatch, &QTimer::timeout, [this] {
        // Also true once the port is closed, since outBufferCount gives 0 without a device.
        if (outBufferCount() == 0)
            m_sendWatch.stop();
    });
}

void SystemSerialPort::setCommPort(int port)
{
    if (m_device)
        throw LinkError(QStringLiteral("Cannot change the port number to %1: %2 is open.").arg(port).arg(portLabel()));
    m_commPort = port;
}

void SystemSerialPort::setSettings(const QString &settings)
{
    if (settings != lineSettings)
        throw LinkError(QStringLiteral("Cannot set the line settings \"%1\" on %2: it works at \"%3\" only.")
                            .arg(settings, portLabel(), lineSettings));
}

void SystemSerialPort::setPortOpen(bool open)
{
    // Any watch on an earlier output ends here, whether the port closes or opens; opening a port
    // that is already open keeps its device.
    m_sendWatch.stop();
    if (!open)
        m_device.reset();
    else if (!m_device)
        m_device = m_open(m_portName(m_commPort), portLabel());
}

void SystemSerialPort::setOutput(const QByteArray &bytes)
{
    // device() throws on a closed port before m_sent, the deadline or the watch change.
    device("send").write(bytes);
    m_sent = bytes.size();
    // The deadline covers only this output's size, as m_sent holds the last output alone.
    m_sendDeadline.setRemainingTime(sendTimeMs(m_sent));
    m_sendWatch.start();
}

int SystemSerialPort::outBufferCount() const
{
    return m_device ? asCount(m_device->unsent()) : 0;
}

int SystemSerialPort::inBufferCount() const
{
    return asCount(device("read").received());
}

void SystemSerialPort::checkLine() const
{
    QString why = device("use the line").lost();
    const int unsent = outBufferCount();
    // A loss the device reports comes first; the deadline counts only when bytes are still unsent
    // and the device reports no loss.
    if (why.isEmpty() && unsent > 0 && m_sendDeadline.hasExpired())
        why = QStringLiteral("%1 of them had not left after %2 ms, more than the line needs for them; the far end "
                             "may be holding the line")
                  .arg(unsent)
                  .arg(sendTimeMs(m_sent));
    if (why.isEmpty())
        return;
    // Bytes still unsent make it a failed send; otherwise the line went while the program waited
    // for input.
    const QString failed = unsent > 0
                               ? QStringLiteral("Cannot send %1 bytes on %2").arg(m_sent).arg(portLabel())
                               : QStringLiteral("The line on %1 was lost while waiting for an answer").arg(portLabel());
    throw LinkError(QStringLiteral("%1: %2. %3").arg(failed, why, checkCable));
}

QString SystemSerialPort::portLabel() const
{
    // With the system namer, port 3 reads "serial port 3 (/dev/ttyS2)".
    return QStringLiteral("serial port %1 (%2)").arg(m_commPort).arg(m_portName(m_commPort));
}

SerialDevice &SystemSerialPort::device(const char *operation) const
{
    if (!m_device)
        throw LinkError(
            QStringLiteral("Cannot %1 on %2: the port is not open.").arg(QLatin1String(operation), portLabel()));
    return *m_device;
}

} // namespace quenwick::link
