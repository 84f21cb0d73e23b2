/*
 * Wires up the main window. The demo script, the live screen and the link probe share one toolkit,
 * and form() maps event names to them, adding the controls each one uses to the layout.
 * Form_Unload and the Exit menu both end the program through endProgram, and main dispatches the
 * same Form Unload event on a termination signal.
 */
#include "main_form.h"

#include "main_window_layout.h"
#include "platform/toolkit.h"
#include "startup_notice.h"

namespace quenwick::app {

MainForm::MainForm(platform::Toolkit &toolkit, link::SerialPort &serialPort)
    : m_toolkit(toolkit)
    , m_script(toolkit)
    , m_liveScreen(toolkit)
    , m_probe(toolkit, serialPort)
{
}

platform::Form MainForm::form()
{
    // The handlers capture this, so MainForm must outlive any event the form dispatches.
    return {mainWindowLayout(),
            {
                {QStringLiteral("Form_Load"), [this] { showStartupNotice(); }},
                {QStringLiteral("Form_Unload"), [this] { endProgram(); }},
                {QStringLiteral("mnuProgExit_Click"), [this] { endProgram(); }},
                {QStringLiteral("Timer1_Timer"), [this] { m_script.startFolderStage(); }},
                {QStringLiteral("Timer2_Timer"), [this] { m_script.addNextFolder(); }},
                {QStringLiteral("Timer4_Timer"), [this] { m_script.addNextFile(); }},
                {QStringLiteral("Timer3_Timer"), [this] { m_liveScreen.showSnapshot(); }},
                {QStringLiteral("Command8_Click"), [this] { m_probe.runProbe(); }},
            },
            demo::DemoScript::controlsUsed() + demo::LiveScreen::controlsUsed() + link::LinkProbe::controlsUsed()};
}

void MainForm::showStartupNotice()
{
    m_toolkit.messageBox(startupNoticeText, startupNoticeTitle);
}

void MainForm::endProgram()
{
    m_toolkit.end();
}

} // namespace quenwick::app
