#pragma once

#include "platform/form.h"

namespace quenwick::platform {
class Toolkit;
}

namespace quenwick::demo {

// The last stage of the script: shows the stored home-screen snapshot in the
// live panel, once.
class LiveScreen {
public:
    explicit LiveScreen(platform::Toolkit &toolkit);

    // The picture boxes and the timer it names.
    static platform::ControlsUsed controlsUsed();

    void showSnapshot();

private:
    platform::Toolkit &m_toolkit;
};

} // namespace quenwick::demo
