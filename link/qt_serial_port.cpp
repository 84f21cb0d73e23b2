#include "qt_serial_port.h"

#include "output_queue.h"

#include <QObject>
#include <QSignalBlocker>

#if !defined(Q_OS_WIN)
#include <poll.h>
#endif

#include <algorithm>
#include <limits>

namespace quenwick::link {

namespace {

// Time for the bytes to leave the system's buffers, on top of their time on the wire.
constexpr int writeSlackMs = 2000;
constexpr std::chrono::milliseconds sendWatchInterval(10);

const QString hungUp = QStringLiteral("the line hung up (the device was removed or the far end closed the line)");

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

QtSerialPort::QtSerialPort(PortNamer portName, QString lockDirectory)
    : m_portName(std::move(portName))
    , m_lockDirectory(std::move(lockDirectory))
{
    m_sendWatch.setInterval(sendWatchInterval);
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
        closePort();
        return;
    }
    if (m_port.isOpen())
        return;
    m_lineLost.clear();
    const QString device = m_portName(m_commPort);
    if (const QString why = m_claim.claim(m_lockDirectory, device); !why.isEmpty())
        throw LinkError(QStringLiteral("Cannot open %1: %2.").arg(portLabel(), why));
    m_port.setPortName(device);
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_claim.release();
        throw LinkError(QStringLiteral("Cannot open %1: %2. %3")
                            .arg(portLabel(), m_port.errorString(), openFailureHint(m_port.error())));
    }
    // What reached the line before is no answer to anything this port sends.
    m_port.clear(QSerialPort::Input);
}

void QtSerialPort::closePort()
{
    m_sendWatch.stop();
    if (m_port.isOpen()) {
        // A failure to close says nothing new, and would come back here through onError().
        const QSignalBlocker quiet(m_port);
        // Output that has not left is dropped: on a stopped line it would hold up the close.
        if (m_sending > 0)
            m_port.clear(QSerialPort::Output);
        m_port.close();
    }
    m_sending = 0;
    m_claim.release();
}

void QtSerialPort::setOutput(const QByteArray &bytes)
{
    requireOpen("send");
    const int bitsPerByte = 1 + m_settings.dataBits + (m_settings.parity == QSerialPort::NoParity ? 0 : 1) + 2;
    const int wireMs = int(qint64(bytes.size()) * bitsPerByte * 1000 / m_settings.baudRate);
    if (m_port.write(bytes) != bytes.size())
        throw LinkError(QStringLiteral("Cannot send %1 bytes on %2: %3. Check that the link cable is plugged in.")
                            .arg(bytes.size())
                            .arg(portLabel(), m_port.errorString()));
    m_sending = bytes.size();
    m_sendLimitMs = wireMs + writeSlackMs;
    m_sendDeadline.setRemainingTime(m_sendLimitMs);
    m_sendWatch.start();
}

int QtSerialPort::outBufferCount()
{
    if (!m_lineLost.isEmpty() && m_sending > 0)
        abandonSend(std::exchange(m_lineLost, QString()));
    requireOpen("send");
    if (m_sending == 0)
        return 0;
    // A system that cannot tell what it still holds is taken to hold nothing.
    const qint64 pending = m_port.bytesToWrite() + std::max<qint64>(bytesQueuedForOutput(m_port), 0);
    if (pending == 0) {
        m_sending = 0;
        m_sendWatch.stop();
        m_port.clear(QSerialPort::Input); // came before the message left: no answer to it
        return 0;
    }
    if (lineHungUp(m_port))
        abandonSend(hungUp);
    if (m_sendDeadline.hasExpired())
        abandonSend(QStringLiteral("%1 of them had not left after %2 ms, more than the line needs for them; the far "
                                   "end may be holding the line (flow control)")
                        .arg(pending)
                        .arg(m_sendLimitMs));
    return int(std::min<qint64>(pending, std::numeric_limits<int>::max()));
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

void QtSerialPort::abandonSend(const QString &why)
{
    const LinkError error(QStringLiteral("Cannot send %1 bytes on %2: %3. Check that the link cable is plugged in "
                                         "and the calculator is on.")
                              .arg(m_sending)
                              .arg(portLabel(), why));
    closePort();
    throw error;
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // A dead line keeps reporting errors, many thousands a second; close it at
    // the first and let the waiting probe report why.
    if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::WriteError)
        && m_port.isOpen()) {
        m_lineLost = lineHungUp(m_port) ? hungUp : m_port.errorString();
        const qsizetype sending = m_sending;
        closePort();
        m_sending = sending; // the waiting send reports it
    }
}

} // namespace quenwick::link
