#include "display_check.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace quenwick::app {

namespace {

constexpr const char *displayHint = "a display is needed: run it on a desktop, or under xvfb-run";

QtMessageHandler previousHandler = nullptr;

void fatalStartupHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "QuenwickDEMO: cannot open a window (%s); %s.\n", qPrintable(message.section(u'\n', 0, 0)),
                 displayHint);
    std::_Exit(1);
}

} // namespace

QString missingDisplayReason()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool needsDisplayServer = platform.isEmpty() || platform.startsWith(QLatin1String("xcb"))
                                    || platform.startsWith(QLatin1String("wayland"));
    if (needsDisplayServer && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("QuenwickDEMO: no display found (DISPLAY and WAYLAND_DISPLAY are unset); %1.")
            .arg(QLatin1String(displayHint));
#endif
    return {};
}

void exitCleanlyOnFatalStartupError()
{
    previousHandler = qInstallMessageHandler(fatalStartupHandler);
}

void restoreDefaultMessageHandling()
{
    qInstallMessageHandler(previousHandler);
}

} // namespace quenwick::app
