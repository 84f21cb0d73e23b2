#pragma once

#include <QString>

namespace quenwick::app {

// Why no window can be opened here, or an empty string when one can. Qt would
// otherwise abort with a long message about platform plugins.
QString missingDisplayReason();

// From here until the window toolkit is up, a fatal start-up failure of Qt
// prints one clear line and exits with status 1 instead of aborting.
void exitCleanlyOnFatalStartupError();
void restoreDefaultMessageHandling();

} // namespace quenwick::app
