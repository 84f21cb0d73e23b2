#pragma once

#include "link/serial_port.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace quenwick::link {

// An open serial line held by this program alone, raw at 300 baud 8N1 without
// flow control. Received bytes wake the event loop and wait here until taken.
// Destroying it drops output that has not left and gives the line back.
struct SerialDevice {
    virtual ~SerialDevice() = default;
    virtual void write(const QByteArray &bytes) = 0; // queued; they leave as the line takes them
    virtual qint64 unsent() const = 0;
    virtual qint64 received() const = 0;
    virtual QByteArray take(qint64 limit) = 0; // up to `limit` received bytes; 0 takes all
    virtual QString lost() const = 0; // why the line was lost; empty while it works
};

// Opens and claims the device at a path, discarding what reached it before, or
// throws LinkError naming the port label and the cause.
using DeviceOpener = std::function<std::unique_ptr<SerialDevice>(const QString &path, const QString &portLabel)>;
DeviceOpener systemDeviceOpener();
// The port on Qt Serial Port: the system's on Windows, which keeps a port to one program by itself.
std::unique_ptr<SerialDevice> openQtSerialDevice(const QString &path, const QString &portLabel);

// Port number n is COMn on Windows and /dev/ttyS(n-1) elsewhere.
QString systemPortName(int port);

// The serial operations on the system's own serial ports.
class SystemSerialPort final : public SerialPort {
public:
    using PortNamer = std::function<QString(int port)>;
    // Tests name a pseudo-terminal instead, and open it their own way.
    explicit SystemSerialPort(PortNamer portName = systemPortName, DeviceOpener open = systemDeviceOpener());

    void setCommPort(int port) override;
    void setSettings(const QString &settings) override;
    void setInputLen(int length) override { m_inputLen = std::max(length, 0); }
    bool portOpen() const override { return m_device != nullptr; }
    void setPortOpen(bool open) override;
    void setOutput(const QByteArray &bytes) override;
    int outBufferCount() const override;
    int inBufferCount() const override;
    QByteArray input() override { return device("read").take(m_inputLen); }
    void checkLine() const override;

private:
    QString portLabel() const;
    SerialDevice &device(const char *operation) const;

    PortNamer m_portName;
    DeviceOpener m_open;
    int m_commPort = 1;
    int m_inputLen = 0;
    std::unique_ptr<SerialDevice> m_device; // null while closed
    qsizetype m_sent = 0; // size of the last output
    QDeadlineTimer m_sendDeadline;
    // Nothing tells when output has left the wire: while some is leaving, this
    // wakes the waiting event loop to look.
    QTimer m_sendWatch;
};

} // namespace quenwick::link
