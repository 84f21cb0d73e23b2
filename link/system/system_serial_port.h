#pragma once

#include "link/serial_port.h"
#include "serial_device.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace quenwick::link {

// The serial operations on the system's own serial ports.
class SystemSerialPort final : public SerialPort {
public:
    using PortNamer = std::function<QString(int port)>;
    // Tests name a pseudo-terminal instead, and a lock directory of their own.
    explicit SystemSerialPort(PortNamer portName = systemPortName, QString lockDirectory = systemLockDirectory());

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
    QString m_lockDirectory;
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
