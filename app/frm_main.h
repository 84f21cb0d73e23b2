#pragma once

#include "demo/demo_script.h"
#include "demo/live_screen.h"
#include "link/link_probe.h"
#include "platform/form.h"

namespace platform {
class Toolkit;
}

namespace app {

// The main window's handlers, and the form that ties them to its layout.
class FrmMain {
public:
    FrmMain(platform::Toolkit &toolkit, calclink::SerialPort &MSComm1);

    platform::Form form();

    void Form_Load();
    void Form_Unload();
    void mnuProgExit_Click();

private:
    platform::Toolkit &m_toolkit;
    demo::DemoScript m_script;
    demo::LiveScreen m_liveScreen;
    calclink::LinkProbe m_probe;
};

} // namespace app
