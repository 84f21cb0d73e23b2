#pragma once

#include <QString>

namespace quenwick::app {

// Why no window can be opened here, or an empty string when one can. Qt would
// otherwise abort with a long message about platform plugins.
QString missingDisplayReason();

// From here on, a lost display and a fatal start-up failure each end the
// program with one clear line and status 1. Qt itself reports a lost display
// connection and exits, but more than one of its threads may notice at once
// and each would print the report.
void exitCleanlyWhenTheDisplayFails();
// The window toolkit is up: from now on a fatal message is Qt's own business.
void startupFinished();

} // namespace quenwick::app
