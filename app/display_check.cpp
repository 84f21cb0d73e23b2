#include "display_check.h"

#include "platform/toolkit_errors.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quenwick::app {

namespace {

constexpr const char *displayHint = "a display is needed: run it on a desktop, or under xvfb-run";

QtMessageHandler previousHandler = nullptr;
std::atomic<bool> starting = true;

// Messages while Qt starts, held back: when it cannot reach the display, the
// platform plugin says why in a warning of its own before Qt's fatal message,
// and the user is to get one line with that reason, not three.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};
std::mutex heldLock;
std::vector<HeldMessage> held;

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
    if (starting) {
        const std::lock_guard lock(heldLock);
        if (type != QtFatalMsg) {
            held.push_back({type, QString::fromLatin1(context.category), message});
            return;
        }
        const QString why = held.empty() ? message.section(u'\n', 0, 0) : held.front().text;
        exitWithOneLine(QStringLiteral("cannot open a window: %1; %2.").arg(why, QLatin1String(displayHint)));
    }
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
    const std::lock_guard lock(heldLock);
    for (const HeldMessage &message : held) {
        const QByteArray category = message.category.toLatin1();
        previousHandler(message.type, QMessageLogContext(nullptr, 0, nullptr, category.constData()), message.text);
    }
    held.clear();
}

} // namespace quenwick::app
