#pragma once

namespace platform {
class Toolkit;
}

namespace demo {

// The last stage of the script: shows the stored home-screen snapshot in the
// live panel, once.
class LiveScreen {
public:
    explicit LiveScreen(platform::Toolkit &toolkit);

    void Timer3_Timer();

private:
    platform::Toolkit &m_toolkit;
};

} // namespace demo
