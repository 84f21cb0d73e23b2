#include "focus_mark_style.h"

#include "focus_mark.h"

#include <QPainter>
#include <QStyleOption>

namespace quenwick::platform {

FocusMarkStyle::FocusMarkStyle() = default;

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // Over the button's own outline, clear of its caption.
    if (element == CE_PushButton && option->state.testFlag(State_HasFocus))
        drawFocusMark(*painter, option->rect, 1, option->palette.color(QPalette::ButtonText));
}

void FocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // Around an option button's caption, where the styles put their own mark.
    if (element == PE_FrameFocusRect) {
        drawFocusMark(*painter, option->rect, 1, option->palette.color(QPalette::WindowText));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace quenwick::platform
