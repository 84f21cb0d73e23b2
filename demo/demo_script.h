#pragma once

namespace platform {
class Toolkit;
}

namespace demo {

// The timed script that fills the folder and file lists as if read from the
// calculator. Each stage enables the next and then disables itself, so that
// at most one timer runs at a time.
class DemoScript {
public:
    explicit DemoScript(platform::Toolkit &toolkit);

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer4_Timer();

private:
    platform::Toolkit &m_toolkit;
    // Ticks so far of the folder and file stages; never reset while the program runs.
    int m_folderCounter = 0;
    int m_fileCounter = 0;
};

} // namespace demo
