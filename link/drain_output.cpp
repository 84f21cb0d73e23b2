/*
 * Waits until a serial port's queued output has left the machine, using the Windows buffer flush
 * or POSIX tcdrain.
 */
#include "drain_output.h"

#include <QSerialPort>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <termios.h>
#endif

namespace quenwick::link {

bool drainOutput(QSerialPort &port)
{
#if defined(Q_OS_WIN)
    return FlushFileBuffers(port.handle()) != 0;
#else
    int result = 0;
    // A signal that interrupts tcdrain is not a failure, so the wait restarts.
    do {
        result = ::tcdrain(port.handle());
    } while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

} // namespace quenwick::link
