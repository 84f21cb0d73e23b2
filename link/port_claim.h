#pragma once

#include <QString>

namespace quenwick::link {

// The lock directory of the usual serial-port convention: /run/lock on Linux.
QString systemLockDirectory();

// This process's claim on a serial device while it has it open, in the ways
// that serial programs on the same machine respect: no live owner's lock file
// in the lock directory, no flock held on the device, no exclusive mode set on
// it. While the claim is held, its flock keeps other programs off the device.
// The lock file itself is taken by Qt Serial Port, under the same name.
class PortClaim {
public:
    PortClaim() = default;
    ~PortClaim();
    PortClaim(const PortClaim &) = delete;
    PortClaim &operator=(const PortClaim &) = delete;

    // Claims `devicePath`; returns why it cannot be had ("it is in use by process
    // 1234 (minicom), ..."), or an empty string once the claim is held. Clears a
    // lock file whose process is gone; never waits.
    QString claim(const QString &lockDirectory, const QString &devicePath);
    void release();

private:
    int m_device = -1; // holds the flock
};

} // namespace quenwick::link
