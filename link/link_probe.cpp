#include "link_probe.h"

#include "log_text.h"
#include "platform/toolkit.h"
#include "serial_port.h"

namespace calclink {

namespace {
const QByteArray probeMessage("\x48\x98\x00\x00", 4);
}

LinkProbe::LinkProbe(platform::Toolkit &toolkit, SerialPort &MSComm1)
    : m_toolkit(toolkit)
    , m_MSComm1(MSComm1)
{
}

void LinkProbe::Command8_Click()
{
    try {
        probe();
    } catch (...) {
        // Whatever cut the probe short (the program ending during the wait, a lost
        // line, a failed send), it must not leave the port held: another program,
        // or the next start of this one, could not open it.
        try {
            if (m_MSComm1.portOpen())
                m_MSComm1.setPortOpen(false);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
}

void LinkProbe::probe()
{
    if (m_MSComm1.portOpen())
        m_MSComm1.setPortOpen(false);
    m_MSComm1.setCommPort(1);
    m_MSComm1.setSettings(QStringLiteral("300,N,8,1"));
    m_MSComm1.setInputLen(0);
    if (!m_MSComm1.portOpen())
        m_MSComm1.setPortOpen(true);
    m_MSComm1.setOutput(probeMessage);
    m_MSComm1.setPortOpen(false);
    m_toolkit.processEvents();
    m_MSComm1.setPortOpen(true);
    appendToLog(QStringLiteral("^Waiting^"));

    // Sleep in the event loop rather than spin: the window stays responsive and
    // a silent calculator costs no CPU. Received bytes wake the loop.
    m_toolkit.processEvents();
    while (m_MSComm1.inBufferCount() <= 0)
        m_toolkit.waitForEvents();

    appendToLog(QStringLiteral("^Receiving^"));
    const QByteArray answer = m_MSComm1.input();
    m_MSComm1.setPortOpen(false);
    appendToLog(logTextFromBytes(answer));
}

void LinkProbe::appendToLog(const QString &item)
{
    const QString txtLog = QStringLiteral("txtLog");
    m_toolkit.setText(txtLog, m_toolkit.text(txtLog) + item + QLatin1String("\r\n"));
}

} // namespace calclink
