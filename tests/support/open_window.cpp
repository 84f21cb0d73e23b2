/*
 * Opens the main window with its start-up notice answered, and waits for keyboard focus in a way
 * that also works on Wayland.
 */
#include "open_window.h"

#include "modal_watch.h"

#include <QApplication>
#include <QTest>

namespace quenwick::testing {

void openMainWindow(platform::QtToolkit &toolkit, app::MainForm &mainForm, QString *noticeTitle, QString *noticeText)
{
    // Queued before open, so the notice finds its answer as soon as it shows.
    ModalWatch::instance().expect(pressOk(noticeTitle, noticeText));
    toolkit.open(mainForm.form());
}

bool waitForKeyboardFocus(QWidget *window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QTest::qWaitForWindowActive(window);
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QApplication::setActiveWindow(window);
    return window->isActiveWindow();
}

} // namespace quenwick::testing
