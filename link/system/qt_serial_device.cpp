#include "system_serial_port.h"

#include <QSerialPort>

namespace quenwick::link {

namespace {

class QtSerialDevice final : public SerialDevice {
public:
    explicit QtSerialDevice(const QString &name)
        : m_port(name)
    {
        // A dead line keeps reporting errors: the first says why, and closing stops the rest.
        QObject::connect(&m_port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError
                || error == QSerialPort::WriteError) {
                m_lost = m_port.errorString();
                m_port.close();
            }
        });
    }
    ~QtSerialDevice() override
    {
        if (m_port.isOpen())
            m_port.clear(QSerialPort::Output); // on a stopped line it would hold up the close
    }

    QSerialPort m_port;
    QString m_lost;

    void write(const QByteArray &bytes) override { m_port.write(bytes); }
    qint64 unsent() const override { return m_port.bytesToWrite(); }
    qint64 received() const override { return m_port.bytesAvailable(); }
    QByteArray take(qint64 limit) override { return limit > 0 ? m_port.read(limit) : m_port.readAll(); }
    QString lost() const override { return m_lost; }
};

} // namespace

std::unique_ptr<SerialDevice> openQtSerialDevice(const QString &path, const QString &portLabel)
{
    auto device = std::make_unique<QtSerialDevice>(path);
    QSerialPort &port = device->m_port;
    port.setBaudRate(300); // and Qt's defaults: 8 data bits, no parity, 1 stop bit, no flow control
    if (!port.open(QIODevice::ReadWrite) || !port.clear(QSerialPort::Input))
        throw LinkError(QStringLiteral("Cannot open %1: %2. Check that the port exists, that the link cable is "
                                       "plugged in and that no other program holds the port.")
                            .arg(portLabel, port.errorString()));
    return device;
}

#if defined(Q_OS_WIN)
QString systemPortName(int port)
{
    return QStringLiteral("COM%1").arg(port);
}

DeviceOpener systemDeviceOpener()
{
    return openQtSerialDevice;
}
#endif

} // namespace quenwick::link
