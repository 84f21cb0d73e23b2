#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace quenwick::link {

// Port number n is COMn on Windows and /dev/ttyS(n-1) elsewhere.
QString systemPortName(int port);
// Where serial programs keep their lock files: /run/lock on Linux, none on Windows.
QString systemLockDirectory();

// A serial device held by this program alone, raw at 300 baud 8N1 without flow
// control. Received bytes wake the event loop and wait here until taken.
// Destroying it drops output that has not left and gives the device back.
struct SerialDevice {
    virtual ~SerialDevice() = default;
    virtual void write(const QByteArray &bytes) = 0; // queued; they leave as the line takes them
    virtual qint64 unsent() const = 0;
    virtual qint64 received() const = 0;
    virtual QByteArray take(qint64 limit) = 0; // up to `limit` received bytes; 0 takes all
    virtual QString lost() const = 0; // why the line was lost; empty while it works
};

// Opens and claims `path`, discarding what reached it before. Throws LinkError
// naming `portLabel` and the cause.
std::unique_ptr<SerialDevice> openSerialDevice(const QString &path, const QString &lockDirectory,
                                               const QString &portLabel);

} // namespace quenwick::link
