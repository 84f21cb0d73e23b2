#include "form.h"

#include <stdexcept>

namespace quenwick::platform {

namespace {

const QString windowEvents = QStringLiteral("Form");

// The events the toolkit raises for a name in the layout; none if it has no such name.
QStringList eventsOf(const WindowLayout &layout, const QString &name)
{
    if (name == windowEvents)
        return {QStringLiteral("Load"), QStringLiteral("Unload")};
    for (const ControlLayout &control : layout.controls) {
        if (control.name == name)
            return control.kind == ControlKind::CommandButton ? QStringList{QStringLiteral("Click")} : QStringList{};
    }
    for (const TimerLayout &timer : layout.timers) {
        if (timer.name == name)
            return {QStringLiteral("Timer")};
    }
    for (const MenuLayout &menu : layout.menus) {
        for (const MenuItemLayout &item : menu.items) {
            if (item.name == name)
                return item.caption == u"-" ? QStringList{} : QStringList{QStringLiteral("Click")};
        }
    }
    return {};
}

bool hasControlOrTimer(const WindowLayout &layout, const QString &name)
{
    for (const ControlLayout &control : layout.controls) {
        if (control.name == name)
            return true;
    }
    for (const TimerLayout &timer : layout.timers) {
        if (timer.name == name)
            return true;
    }
    return false;
}

} // namespace

QString eventName(const QString &control, const char *event)
{
    return control + u'_' + QLatin1String(event);
}

void checkForm(const Form &form)
{
    QStringList faults;
    for (const auto &[event, handler] : form.handlers) {
        const qsizetype separator = event.lastIndexOf(u'_');
        if (separator <= 0 || !eventsOf(form.layout, event.left(separator)).contains(event.mid(separator + 1)))
            faults.append(
                QStringLiteral("a handler for \"%1\", an event that %2 never raises").arg(event, form.layout.name));
    }
    for (const QString &name : form.controlsUsed) {
        if (!hasControlOrTimer(form.layout, name))
            faults.append(
                QStringLiteral("the handlers use \"%1\", which %2 does not have").arg(name, form.layout.name));
    }
    if (!faults.isEmpty())
        throw std::logic_error(
            ("The window's handlers do not match its layout: " + faults.join(QLatin1String("; ")) + QLatin1Char('.'))
                .toStdString());
}

} // namespace quenwick::platform
