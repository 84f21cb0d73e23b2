/*
 * Checks a Form against its layout before the window opens. checkForm splits each handler key at
 * its last underscore and asks eventsOf whether the layout's window, control, timer or menu item
 * of that name raises that event. It then asks operableAs whether each control the handlers use
 * has the kind they use it as. All mismatches are gathered, so one std::logic_error reports them
 * together; eventName builds the keys that checkForm splits.
 */
#include "form.h"

#include "toolkit_errors.h"

#include <optional>
#include <stdexcept>

namespace quenwick::platform {

namespace {

// Window events are keyed under this name, and it is tested first, so a control of the same name
// would be offered only Load and Unload.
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

// What the layout has under `name` that a handler can operate; none if nothing.
std::optional<UsedAs> operableAs(const WindowLayout &layout, const QString &name)
{
    for (const ControlLayout &control : layout.controls) {
        if (control.name != name)
            continue;
        switch (control.kind) {
        case ControlKind::ListBox:
            return UsedAs::ListBox;
        case ControlKind::PictureBox:
            return UsedAs::PictureBox;
        case ControlKind::TextBox:
            return UsedAs::TextBox;
        default:
            return std::nullopt;
        }
    }
    for (const TimerLayout &timer : layout.timers) {
        if (timer.name == name)
            return UsedAs::Timer;
    }
    return std::nullopt;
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
        // separator <= 0 rejects keys without an underscore (-1) or starting with one (0);
        // splitting at the last underscore lets names hold underscores: "mnu_Exit_Click" gives
        // "mnu_Exit" and "Click".
        if (separator <= 0 || !eventsOf(form.layout, event.left(separator)).contains(event.mid(separator + 1)))
            faults.append(
                QStringLiteral("a handler for \"%1\", an event that %2 never raises").arg(event, form.layout.name));
    }
    for (const UsedControl &used : form.controlsUsed) {
        // A name the layout lacks, or a control kind that operableAs does not map, gives nullopt,
        // which never equals used.as.
        if (operableAs(form.layout, used.name) != used.as)
            faults.append(QStringLiteral("the handlers use \"%1\" as a %2, which %3 does not have")
                              .arg(used.name, kindName(used.as), form.layout.name));
    }
    if (!faults.isEmpty())
        throw std::logic_error(
            ("The window's handlers do not match its layout: " + faults.join(QLatin1String("; ")) + QLatin1Char('.'))
                .toStdString());
}

} // namespace quenwick::platform
