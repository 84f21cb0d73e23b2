#pragma once

#include "platform/form.h"

namespace quenwick::platform {
class Toolkit;
}

namespace quenwick::link {

class SerialPort;

// The hidden probe: sends the probe message on the first serial port, waits for
// the calculator's answer and appends what it did and received to the link log.
class LinkProbe {
public:
    LinkProbe(platform::Toolkit &toolkit, SerialPort &serialPort);

    // The log box it writes to.
    static platform::ControlsUsed controlsUsed();

    void runProbe();

private:
    void exchangeProbeMessage();
    void appendToLog(const QString &item);

    platform::Toolkit &m_toolkit;
    SerialPort &m_serialPort;
    bool m_running = false;
};

} // namespace quenwick::link
