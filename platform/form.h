#pragma once

#include "layout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace quenwick::platform {

// Event handlers by name, control and event joined by an underscore:
// "Form_Load", "Timer1_Timer", "Command8_Click", "mnuProgExit_Click".
using Handlers = std::map<QString, std::function<void()>>;

struct Form {
    WindowLayout layout;
    Handlers handlers;
    // The controls and timers the handlers name when they call the toolkit.
    QStringList controlsUsed;
};

QString eventName(const QString &control, const char *event);

// A handler keyed by a misspelt name would never run, and a misspelt control
// would fail only when its handler first runs: both are caught here, before
// the window opens. Throws std::logic_error naming every name that the layout
// does not have, and every handler for an event the toolkit never raises.
void checkForm(const Form &form);

} // namespace quenwick::platform
