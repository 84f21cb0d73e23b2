#include "system_serial_port.h"

#include <algorithm>
#include <limits>

namespace quenwick::link {

namespace {

const QString lineSettings = QStringLiteral("300,N,8,1");
constexpr int bitsPerSecond = 300;
constexpr int bitsPerByte = 10; // start, 8 data, stop
// Time for the bytes to leave the system's buffers, on top of their time on the wire.
constexpr int writeSlackMs = 2000;
constexpr std::chrono::milliseconds sendWatchInterval(10);
const QString checkCable = QStringLiteral("Check that the link cable is plugged in and the calculator is on.");

int asCount(qint64 bytes)
{
    return int(std::min<qint64>(bytes, std::numeric_limits<int>::max()));
}

} // namespace

SystemSerialPort::SystemSerialPort(PortNamer portName, QString lockDirectory)
    : m_portName(std::move(portName))
    , m_lockDirectory(std::move(lockDirectory))
{
    m_sendWatch.setInterval(sendWatchInterval);
    QObject::connect(&m_sendWatch, &QTimer::timeout, [this] {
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

void SystemSerialPort::setInputLen(int length)
{
    m_inputLen = std::max(length, 0);
}

bool SystemSerialPort::portOpen() const
{
    return m_device != nullptr;
}

void SystemSerialPort::setPortOpen(bool open)
{
    if (!open) {
        m_sendWatch.stop();
        m_device.reset();
    } else if (!m_device) {
        m_sent = 0;
        m_device = openSerialDevice(m_portName(m_commPort), m_lockDirectory, portLabel());
    }
}

void SystemSerialPort::setOutput(const QByteArray &bytes)
{
    device("send").write(bytes);
    m_sent = bytes.size();
    m_sendLimitMs = int(qint64(bytes.size()) * bitsPerByte * 1000 / bitsPerSecond) + writeSlackMs;
    m_sendDeadline.setRemainingTime(m_sendLimitMs);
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

QByteArray SystemSerialPort::input()
{
    return device("read").take(m_inputLen);
}

void SystemSerialPort::checkLine() const
{
    const QString lost = device("use the line").lost();
    const int unsent = outBufferCount();
    const auto cannotSend = [&](const QString &why) {
        return LinkError(
            QStringLiteral("Cannot send %1 bytes on %2: %3. %4").arg(m_sent).arg(portLabel(), why, checkCable));
    };
    if (!lost.isEmpty() && unsent > 0)
        throw cannotSend(lost);
    if (!lost.isEmpty())
        throw LinkError(QStringLiteral("The line on %1 was lost while waiting for an answer: %2. %3")
                            .arg(portLabel(), lost, checkCable));
    if (unsent > 0 && m_sendDeadline.hasExpired())
        throw cannotSend(QStringLiteral("%1 of them had not left after %2 ms, more than the line needs for them; the "
                                        "far end may be holding the line (flow control)")
                             .arg(unsent)
                             .arg(m_sendLimitMs));
}

QString SystemSerialPort::portLabel() const
{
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
