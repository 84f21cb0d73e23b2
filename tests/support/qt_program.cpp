/*
 * Opens the window through openMainWindow, using this program's toolkit and main form.
 */
#include "qt_program.h"

#include "open_window.h"

namespace quenwick::testing {

void QtProgram::open(QString *noticeTitle, QString *noticeText)
{
    openMainWindow(toolkit, mainForm, noticeTitle, noticeText);
}

} // namespace quenwick::testing
