#include "display_check.h"
#include "frm_main.h"
#include "identity.h"
#include "link/qt_serial_port.h"
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const QString reason = app::missingDisplayReason(); !reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    app::exitCleanlyOnFatalStartupError();
    QApplication application(argc, argv);
    app::restoreDefaultMessageHandling();
    QApplication::setApplicationName(QLatin1String(app::applicationTitle));
    QApplication::setApplicationVersion(QLatin1String(app::version));
    QApplication::setWindowIcon(QIcon(app::windowIcon));

    platform::QtToolkit toolkit;
    calclink::QtSerialPort MSComm1;
    app::FrmMain frmMain(toolkit, MSComm1);
    toolkit.open(frmMain.form());
    return QApplication::exec();
}
