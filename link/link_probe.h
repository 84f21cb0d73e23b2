#pragma once

class QString;

namespace platform {
class Toolkit;
}

namespace calclink {

class SerialPort;

// The hidden probe: sends the probe message on the first serial port, waits for
// the calculator's answer and appends what it did and received to the link log.
class LinkProbe {
public:
    LinkProbe(platform::Toolkit &toolkit, SerialPort &MSComm1);

    void Command8_Click();

private:
    void probe();
    void appendToLog(const QString &item);

    platform::Toolkit &m_toolkit;
    SerialPort &m_MSComm1;
};

} // namespace calclink
