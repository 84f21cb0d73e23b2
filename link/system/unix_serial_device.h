#pragma once

#include "system_serial_port.h"

#include <optional>

#include <termios.h>

namespace quenwick::link {

// Opens devices as serial programs on Unix share them: a lock file in
// `lockDirectory` (none where it does not exist), an flock and exclusive mode.
DeviceOpener unixDeviceOpener(const QString &lockDirectory);

// Raw, 300 baud, 8 data bits, no parity, 1 stop bit, no flow control of either kind.
void setProbeLine(termios &line);

// The process a lock file names, in the forms serial programs write: "%10d\n",
// the PID alone or with more after it, or the PID as a binary integer.
std::optional<pid_t> lockFileOwner(const QByteArray &content);

// Creates `lockFile` for this process, first clearing one whose process is gone;
// returns why the port is not ours, or an empty string. `taken` tells whether the
// file is ours to remove: with no lock directory, no program keeps lock files.
QString takeLockFile(const QString &lockFile, bool &taken);

} // namespace quenwick::link
