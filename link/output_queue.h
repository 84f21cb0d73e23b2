#pragma once

#include <QtGlobal>

class QSerialPort;

namespace quenwick::link {

// Bytes the system has taken from the port but not yet put on the wire; -1 if it cannot tell.
qint64 bytesQueuedForOutput(QSerialPort &port);

} // namespace quenwick::link
