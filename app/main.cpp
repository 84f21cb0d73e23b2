#include "display_check.h"
#include "identity.h"
#include "link/system/system_serial_port.h"
#include "main_form.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/toolkit_errors.h"
#include "termination_signals.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    using namespace quenwick;

    if (const QString reason = app::missingDisplayReason(); !reason.isEmpty()) {
        platform::printError(reason);
        return 1;
    }
    app::exitCleanlyWhenTheDisplayFails();
    QApplication application(argc, argv);
    app::startupFinished();
    QApplication::setApplicationName(QLatin1String(app::applicationTitle));
    QApplication::setApplicationVersion(QLatin1String(app::version));
    QApplication::setWindowIcon(QIcon(app::windowIcon));

    platform::QtToolkit toolkit;
    link::SystemSerialPort serialPort;
    app::MainForm mainForm(toolkit, serialPort);
    // A logout, kill or Ctrl+C in the terminal ends the program as closing its
    // window does: a probe under way releases its port and lock file.
    const app::TerminationSignals endOnSignal(
        [&toolkit] { toolkit.dispatch(platform::eventName(QStringLiteral("Form"), "Unload")); });
    toolkit.open(mainForm.form());
    // Ended during the start-up notice: exec() would wait for nothing.
    if (toolkit.ended())
        return 0;
    return QApplication::exec();
}
