/*
 * Holds the main window's handlers. The constructor gives one toolkit to the demo script, the live
 * screen and the link probe, and form() pairs the layout with event names mapped to handlers.
 * Loading shows the start-up notice; unloading and Exit both end the program through the toolkit.
 */
#include "frm_main.h"

#include "frm_main_layout.h"
#include "platform/toolkit.h"
#include "startup_notice.h"

namespace app {

FrmMain::FrmMain(platform::Toolkit &toolkit, calclink::SerialPort &MSComm1)
    : m_toolkit(toolkit)
    , m_script(toolkit)
    , m_liveScreen(toolkit)
    , m_probe(toolkit, MSComm1)
{
}

platform::Form FrmMain::form()
{
    // Each lambda captures this, so FrmMain must outlive every event dispatched through the
    // returned form.
    return {frmMainLayout(),
            {
                {QStringLiteral("Form_Load"), [this] { Form_Load(); }},
                {QStringLiteral("Form_Unload"), [this] { Form_Unload(); }},
                {QStringLiteral("mnuProgExit_Click"), [this] { mnuProgExit_Click(); }},
                {QStringLiteral("Timer1_Timer"), [this] { m_script.Timer1_Timer(); }},
                {QStringLiteral("Timer2_Timer"), [this] { m_script.Timer2_Timer(); }},
                {QStringLiteral("Timer4_Timer"), [this] { m_script.Timer4_Timer(); }},
                {QStringLiteral("Timer3_Timer"), [this] { m_liveScreen.Timer3_Timer(); }},
                {QStringLiteral("Command8_Click"), [this] { m_probe.Command8_Click(); }},
            }};
}

void FrmMain::Form_Load()
{
    m_toolkit.messageBox(startupNoticeText, startupNoticeTitle);
}

void FrmMain::Form_Unload()
{
    m_toolkit.end();
}

void FrmMain::mnuProgExit_Click()
{
    m_toolkit.end();
}

} // namespace app
