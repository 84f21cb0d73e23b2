#pragma once

#include "app/frm_main.h"
#include "platform/qt/qt_toolkit.h"

#include <QString>

namespace testing {

// Opens the main window on the real toolkit, pressing OK on the start-up notice
// and keeping its title and text where asked.
void openMainWindow(platform::QtToolkit &toolkit, app::FrmMain &frmMain, QString *noticeTitle = nullptr,
                    QString *noticeText = nullptr);

} // namespace testing
