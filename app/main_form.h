#pragma once

#include "demo/demo_script.h"
#include "demo/live_screen.h"
#include "link/link_probe.h"
#include "platform/form.h"

namespace quenwick::platform {
class Toolkit;
}

namespace quenwick::app {

// The main window's handlers, and the form that ties them to its layout.
class MainForm {
public:
    MainForm(platform::Toolkit &toolkit, link::SerialPort &serialPort);

    platform::Form form();

    void showStartupNotice();
    void endProgram();

private:
    platform::Toolkit &m_toolkit;
    demo::DemoScript m_script;
    demo::LiveScreen m_liveScreen;
    link::LinkProbe m_probe;
};

} // namespace quenwick::app
