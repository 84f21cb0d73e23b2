#include "display_check.h"

#include "platform/toolkit_errors.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace quenwick::app {

namespace {

constexpr const char *displayHint = "a display is needed: run it on a desktop, or under xvfb-run";

QtMessageHandler previousHandler = nullptr;
std::atomic<bool> starting = true;

bool reportsLostDisplay(const QString &message)
{
    return message.startsWith(QLatin1String("The Wayland connection"))
           || message.startsWith(QLatin1String("The X11 connection broke"));
}

[[noreturn]] void exitWithOneLine(const QString &line)
{
    // The first thread to get here prints and exits; any other waits for the end.
    static std::mutex exiting;
    exiting.lock();
    platform::printError(line);
    std::_Exit(1);
}

void displayFailureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && reportsLostDisplay(message))
        exitWithOneLine(message);
    if (type == QtFatalMsg && starting)
        exitWithOneLine(QStringLiteral("cannot open a window (%1); %2.")
                            .arg(message.section(u'\n', 0, 0), QLatin1String(displayHint)));
    previousHandler(type, context, message);
}

} // namespace

QString missingDisplayReason()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool needsDisplayServer = platform.isEmpty() || platform.startsWith(QLatin1String("xcb"))
                                    || platform.startsWith(QLatin1String("wayland"));
    if (needsDisplayServer && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("no display found (DISPLAY and WAYLAND_DISPLAY are unset); %1.")
            .arg(QLatin1String(displayHint));
#endif
    return {};
}

void exitCleanlyWhenTheDisplayFails()
{
    previousHandler = qInstallMessageHandler(displayFailureHandler);
}

void startupFinished()
{
    starting = false;
}

} // namespace quenwick::app
