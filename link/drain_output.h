#pragma once

class QSerialPort;

namespace quenwick::link {

// Blocks until the bytes handed to the system have left on the wire; closing a
// port earlier can drop them. False if the system reports a failure.
bool drainOutput(QSerialPort &port);

} // namespace quenwick::link
