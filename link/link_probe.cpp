#include "link_probe.h"

#include "log_text.h"
#include "platform/toolkit.h"
#include "serial_port.h"

#include <QScopeGuard>

namespace quenwick::link {

namespace {
const QByteArray probeMessage("\x48\x98\x00\x00", 4);
const QString logBox = QStringLiteral("txtLog");
} // namespace

platform::ControlsUsed LinkProbe::controlsUsed()
{
    return {{logBox, platform::UsedAs::TextBox}};
}

LinkProbe::LinkProbe(platform::Toolkit &toolkit, SerialPort &serialPort)
    : m_toolkit(toolkit)
    , m_serialPort(serialPort)
{
}

void LinkProbe::runProbe()
{
    // A click while a probe waits arrives inside that probe's event processing;
    // a second probe there would send again and close the port under the first.
    if (m_running)
        return;
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    try {
        exchangeProbeMessage();
    } catch (...) {
        // Whatever cut the probe short (the program ending during a wait, a lost
        // line, a failed send), it must not leave the port held: another program,
        // or the next start of this one, could not open it.
        try {
            if (m_serialPort.portOpen())
                m_serialPort.setPortOpen(false);
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
}

void LinkProbe::exchangeProbeMessage()
{
    if (m_serialPort.portOpen())
        m_serialPort.setPortOpen(false);
    m_serialPort.setCommPort(1);
    m_serialPort.setSettings(QStringLiteral("300,N,8,1"));
    m_serialPort.setInputLen(0);
    if (!m_serialPort.portOpen())
        m_serialPort.setPortOpen(true);
    // The window keeps working while the message leaves: at 300 baud that takes
    // over a tenth of a second, and a stopped line holds it until the port gives up.
    m_serialPort.setOutput(probeMessage);
    while (m_serialPort.outBufferCount() > 0) {
        m_serialPort.checkLine();
        m_toolkit.waitForEvents();
    }
    // The port stays open until the answer is read: closing and opening it again
    // here would discard an answer that came at once.
    m_toolkit.processEvents();
    appendToLog(QStringLiteral("^Waiting^"));

    // Sleep in the event loop rather than spin: the window stays responsive and
    // a silent calculator costs no CPU. Received bytes wake the loop.
    m_toolkit.processEvents();
    while (m_serialPort.inBufferCount() <= 0) {
        m_serialPort.checkLine();
        m_toolkit.waitForEvents();
    }

    appendToLog(QStringLiteral("^Receiving^"));
    const QByteArray answer = m_serialPort.input();
    m_serialPort.setPortOpen(false);
    appendToLog(logTextFromBytes(answer));
}

void LinkProbe::appendToLog(const QString &item)
{
    m_toolkit.appendText(logBox, item + QLatin1String("\r\n"));
}

} // namespace quenwick::link
