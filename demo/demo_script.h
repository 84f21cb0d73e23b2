#pragma once

#include "platform/form.h"

namespace quenwick::platform {
class Toolkit;
}

namespace quenwick::demo {

// The timed script that fills the folder and file lists as if read from the
// calculator. Each stage enables the next and then disables itself, so that
// at most one timer runs at a time.
class DemoScript {
public:
    explicit DemoScript(platform::Toolkit &toolkit);

    // The lists and timers the script names.
    static platform::ControlsUsed controlsUsed();

    void startFolderStage();
    void addNextFolder();
    void addNextFile();

private:
    platform::Toolkit &m_toolkit;
    // Ticks so far of the folder and file stages; never reset while the program runs.
    int m_folderCounter = 0;
    int m_fileCounter = 0;
};

} // namespace quenwick::demo
