#pragma once

#include "line_settings.h"
#include "port_claim.h"
#include "serial_port.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTimer>

#include <functional>

namespace quenwick::link {

// Port number n is COMn on Windows and /dev/ttyS(n-1) elsewhere.
QString systemPortName(int port);

// The serial operations on Qt Serial Port.
class QtSerialPort final : public SerialPort {
public:
    using PortNamer = std::function<QString(int port)>;

    // Tests name a pseudo-terminal instead of the machine's own ports, and a lock
    // directory of their own.
    explicit QtSerialPort(PortNamer portName = systemPortName, QString lockDirectory = systemLockDirectory());

    void setCommPort(int port) override;
    void setSettings(const QString &settings) override;
    void setInputLen(int length) override;
    bool portOpen() const override;
    void setPortOpen(bool open) override;
    void setOutput(const QByteArray &bytes) override;
    int outBufferCount() override;
    int inBufferCount() override;
    QByteArray input() override;

private:
    QString portLabel() const;
    void requireOpen(const char *operation) const;
    [[noreturn]] void abandonSend(const QString &why);
    void closePort();
    void onError(QSerialPort::SerialPortError error);

    PortNamer m_portName;
    QString m_lockDirectory;
    int m_commPort = 1;
    LineSettings m_settings;
    int m_inputLen = 0;
    QSerialPort m_port;
    PortClaim m_claim;
    QString m_lineLost; // why the open line died, until a send or read reports it
    qsizetype m_sending = 0; // size of the output still leaving, 0 when none
    int m_sendLimitMs = 0;
    QDeadlineTimer m_sendDeadline;
    // The system tells nobody when output has left the wire: while some is
    // leaving, this wakes the waiting event loop to look.
    QTimer m_sendWatch;
};

} // namespace quenwick::link
