#pragma once

#include "layout.h"

#include <QString>

#include <functional>
#include <map>

namespace quenwick::platform {

// Event handlers by name, control and event joined by an underscore:
// "Form_Load", "Timer1_Timer", "Command8_Click", "mnuProgExit_Click".
using Handlers = std::map<QString, std::function<void()>>;

struct Form {
    WindowLayout layout;
    Handlers handlers;
};

QString eventName(const QString &control, const char *event);

} // namespace quenwick::platform
