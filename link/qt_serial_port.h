#pragma once

#include "line_settings.h"
#include "serial_port.h"

#include <QSerialPort>

#include <functional>

namespace quenwick::link {

// Port number n is COMn on Windows and /dev/ttyS(n-1) elsewhere.
QString systemPortName(int port);

// The serial operations on Qt Serial Port.
class QtSerialPort final : public SerialPort {
public:
    using PortNamer = std::function<QString(int port)>;

    // Tests name a pseudo-terminal instead of the machine's own ports.
    explicit QtSerialPort(PortNamer portName = systemPortName);

    void setCommPort(int port) override;
    void setSettings(const QString &settings) override;
    void setInputLen(int length) override;
    bool portOpen() const override;
    void setPortOpen(bool open) override;
    void setOutput(const QByteArray &bytes) override;
    int inBufferCount() override;
    QByteArray input() override;

private:
    QString portLabel() const;
    void requireOpen(const char *operation) const;
    void onError(QSerialPort::SerialPortError error);

    PortNamer m_portName;
    int m_commPort = 1;
    LineSettings m_settings;
    int m_inputLen = 0;
    QSerialPort m_port;
    QString m_lineLost; // why the open line died, until a read reports it
};

} // namespace quenwick::link
