/*
 * Reports how many bytes the system still holds in a serial port's transmit queue, read through
 * ClearCommError on Windows or the TIOCOUTQ ioctl elsewhere.
 */
#include "output_queue.h"

#include <QSerialPort>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace quenwick::link {

qint64 bytesQueuedForOutput(QSerialPort &port)
{
#if defined(Q_OS_WIN)
    COMSTAT status{};
    DWORD errors = 0;
    return ClearCommError(port.handle(), &errors, &status) ? qint64(status.cbOutQue) : -1;
#else
    int queued = 0;
    return ::ioctl(port.handle(), TIOCOUTQ, &queued) == 0 ? qint64(queued) : -1;
#endif
}

} // namespace quenwick::link
