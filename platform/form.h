#pragma once

#include "layout.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>

namespace quenwick::platform {

// Event handlers by name, control and event joined by an underscore:
// "Form_Load", "Timer1_Timer", "Command8_Click", "mnuProgExit_Click".
using Handlers = std::map<QString, std::function<void()>>;

// What a handler operates a named control as, through the toolkit.
enum class UsedAs { Timer, ListBox, PictureBox, TextBox };

struct UsedControl {
    QString name;
    UsedAs as = UsedAs::Timer;
};
using ControlsUsed = QList<UsedControl>;

struct Form {
    WindowLayout layout;
    Handlers handlers;
    // The controls and timers the handlers name when they call the toolkit.
    ControlsUsed controlsUsed;
};

QString eventName(const QString &control, const char *event);

// A handler keyed by a misspelt name would never run, and a misspelt control,
// or one of another kind, would fail only when its handler first runs: all are
// caught here, before the window opens. Throws std::logic_error naming every
// name that the layout does not have as the kind used, and every handler for an
// event the toolkit never raises.
void checkForm(const Form &form);

} // namespace quenwick::platform
