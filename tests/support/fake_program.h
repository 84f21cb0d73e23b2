#pragma once

#include "app/main_form.h"
#include "link/system/system_serial_port.h"
#include "platform/fake/fake_toolkit.h"

namespace quenwick::testing {

// The program on the fake toolkit, opened: the notice is answered and the
// window counts as shown at virtual time 0. Its serial port is never opened.
struct FakeProgram {
    platform::FakeToolkit toolkit;
    link::SystemSerialPort neverOpened;
    app::MainForm mainForm{toolkit, neverOpened};

    FakeProgram() { toolkit.open(mainForm.form()); }
};

} // namespace quenwick::testing
