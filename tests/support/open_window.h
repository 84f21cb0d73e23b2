#pragma once

#include "app/main_form.h"
#include "platform/qt/qt_toolkit.h"

#include <QString>

namespace quenwick::testing {

// Opens the main window on the real toolkit, pressing OK on the start-up notice
// and keeping its title and text where asked.
void openMainWindow(platform::QtToolkit &toolkit, app::MainForm &mainForm, QString *noticeTitle = nullptr,
                    QString *noticeText = nullptr);

} // namespace quenwick::testing
