#include "qt_serial_port.h"

#include "drain_output.h"

#include <QObject>

#if !defined(Q_OS_WIN)
#include <poll.h>
#endif

#include <algorithm>
#include <limits>

namespace quenwick::link {

namespace {

// Time for the bytes to leave the system's buffers, on top of their time on the wire.
constexpr int writeSlackMs = 2000;

QString openFailureHint(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("Check that the port exists and that the link cable is plugged in.");
    case QSerialPort::PermissionError:
        return QStringLiteral("Check whether another program holds the port, and whether this user may open it "
                              "(on Linux, membership of the dialout group).");
    default:
        return QStringLiteral("Check that the link cable is plugged in and that no other program holds the port.");
    }
}

// True if the system reports the open line hung up: the device was removed or the
// far end closed it. Qt then reports a read error whose text is stale (a read
// that returns nothing sets no error code).
bool lineHungUp(const QSerialPort &port)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(port);
    return false;
#else
    pollfd entry{int(port.handle()), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#endif
}

} // namespace

QString systemPortName(int port)
{
#if defined(Q_OS_WIN)
    return QStringLiteral("COM%1").arg(port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

QtSerialPort::QtSerialPort(PortNamer portName)
    : m_portName(std::move(portName))
{
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port,
                     [this](QSerialPort::SerialPortError error) { onError(error); });
}

void QtSerialPort::setCommPort(int port)
{
    if (m_port.isOpen())
        throw LinkError(QStringLiteral("Cannot change the port number to %1: %2 is open.").arg(port).arg(portLabel()));
    m_commPort = port;
}

void QtSerialPort::setSettings(const QString &settings)
{
    const auto parsed = parseLineSettings(settings);
    if (!parsed)
        throw LinkError(QStringLiteral("Invalid line settings \"%1\" for %2: expected baud,parity,data bits,stop "
                                       "bits such as \"300,N,8,1\".")
                            .arg(settings, portLabel()));
    m_settings = *parsed;
}

void QtSerialPort::setInputLen(int length)
{
    m_inputLen = std::max(length, 0);
}

bool QtSerialPort::portOpen() const
{
    return m_port.isOpen();
}

void QtSerialPort::setPortOpen(bool open)
{
    if (!open) {
        m_port.close();
        return;
    }
    if (m_port.isOpen())
        return;
    m_lineLost.clear();
    m_port.setPortName(m_portName(m_commPort));
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite))
        throw LinkError(QStringLiteral("Cannot open %1: %2. %3")
                            .arg(portLabel(), m_port.errorString(), openFailureHint(m_port.error())));
}

void QtSerialPort::setOutput(const QByteArray &bytes)
{
    requireOpen("send");
    const int bitsPerByte = 1 + m_settings.dataBits + (m_settings.parity == QSerialPort::NoParity ? 0 : 1) + 2;
    const int wireMs = int(qint64(bytes.size()) * bitsPerByte * 1000 / m_settings.baudRate);
    const auto fail = [&](const QString &why) {
        return LinkError(QStringLiteral("Cannot send %1 bytes on %2: %3. Check that the link cable is plugged in.")
                             .arg(bytes.size())
                             .arg(portLabel(), why));
    };
    if (m_port.write(bytes) != bytes.size())
        throw fail(m_port.errorString());
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(wireMs + writeSlackMs))
            throw fail(QStringLiteral("the bytes did not leave within %1 ms").arg(wireMs + writeSlackMs));
    }
    if (!drainOutput(m_port))
        throw fail(QStringLiteral("the system could not finish sending them"));
}

int QtSerialPort::inBufferCount()
{
    if (!m_lineLost.isEmpty()) {
        const QString why = std::exchange(m_lineLost, QString());
        throw LinkError(QStringLiteral("The line on %1 was lost while waiting for an answer: %2. Check that the link "
                                       "cable is plugged in and the calculator is on.")
                            .arg(portLabel(), why));
    }
    requireOpen("read");
    return int(std::min<qint64>(m_port.bytesAvailable(), std::numeric_limits<int>::max()));
}

QByteArray QtSerialPort::input()
{
    requireOpen("read");
    return m_inputLen == 0 ? m_port.readAll() : m_port.read(m_inputLen);
}

QString QtSerialPort::portLabel() const
{
    return QStringLiteral("serial port %1 (%2)").arg(m_commPort).arg(m_portName(m_commPort));
}

void QtSerialPort::requireOpen(const char *operation) const
{
    if (!m_port.isOpen())
        throw LinkError(
            QStringLiteral("Cannot %1 on %2: the port is not open.").arg(QLatin1String(operation), portLabel()));
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // A dead line keeps reporting read errors, many thousands a second; close it
    // at the first and let the waiting probe report why.
    if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && m_port.isOpen()) {
        m_lineLost = lineHungUp(m_port)
                         ? QStringLiteral("the line hung up (the device was removed or the far end closed the line)")
                         : m_port.errorString();
        m_port.close();
    }
}

} // namespace quenwick::link
