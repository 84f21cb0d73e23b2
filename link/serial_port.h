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
// later is discarded while the port stays open. Failures throw LinkError; the
// queries change nothing.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual void setCommPort(int port) = 0;
    virtual void setSettings(const QString &settings) = 0; // "300,N,8,1"
    virtual void setInputLen(int length) = 0; // the most a read takes; 0 takes all
    virtual bool portOpen() const = 0;
    virtual void setPortOpen(bool open) = 0;
    // Hands the bytes to the line and returns at once; they leave meanwhile.
    virtual void setOutput(const QByteArray &bytes) = 0;
    virtual int outBufferCount() const = 0; // bytes of the output not yet gone
    virtual int inBufferCount() const = 0; // received bytes waiting to be read
    virtual QByteArray input() = 0; // removes and returns them (up to the input length)
    // Throws if the line was lost, or if output has not left in the time the
    // line needs for it (the far end holds the line).
    virtual void checkLine() const = 0;
};

} // namespace quenwick::link
