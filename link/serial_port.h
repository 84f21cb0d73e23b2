#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace quenwick::link {

// A serial operation that failed; the text says what failed, on which port, why,
// and what the user can check.
struct LinkError : std::runtime_error {
    explicit LinkError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The serial operations the link probe relies on. Port number, line settings and
// input length are set while the port is closed and take effect at the next open
// and read. Opening discards what reached the line before; nothing received
// after that is discarded while the port stays open. Every operation that can
// fail throws LinkError; the queries change nothing.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual void setCommPort(int port) = 0;
    // "baud,parity,data bits,stop bits", such as "300,N,8,1".
    virtual void setSettings(const QString &settings) = 0;
    // How many bytes a read takes at most; 0 takes everything waiting.
    virtual void setInputLen(int length) = 0;

    virtual bool portOpen() const = 0;
    virtual void setPortOpen(bool open) = 0;

    // Hands the bytes to the line and returns at once; they leave meanwhile.
    virtual void setOutput(const QByteArray &bytes) = 0;
    // Bytes of the last output that have not left yet.
    virtual int outBufferCount() const = 0;
    // Received bytes waiting to be read.
    virtual int inBufferCount() const = 0;
    // Removes and returns the waiting bytes (up to the input length).
    virtual QByteArray input() = 0;
    // Throws if the open line was lost, or if output has not left in the time
    // the line needs for it (the far end holds the line).
    virtual void checkLine() const = 0;
};

} // namespace quenwick::link
