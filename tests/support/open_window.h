#pragma once

#include "app/main_form.h"
#include "platform/qt/qt_toolkit.h"

#include <QString>

class QWidget;

namespace quenwick::testing {

// Opens the main window on the real toolkit, pressing OK on the start-up notice
// and keeping its title and text where asked.
void openMainWindow(platform::QtToolkit &toolkit, app::MainForm &mainForm, QString *noticeTitle = nullptr,
                    QString *noticeText = nullptr);

// Waits until the window has the keyboard focus. On Wayland only the compositor
// gives it, on a user's input, and a headless compositor has no keyboard: there
// the test gives it, as the compositor would, once the window is on screen.
bool waitForKeyboardFocus(QWidget *window);

} // namespace quenwick::testing
