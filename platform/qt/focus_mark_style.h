#pragma once

#include <QProxyStyle>

namespace quenwick::platform {

// The application's style, but a button or option button that has the keyboard
// focus is ringed by a solid line in its text colour: the styles' own marks (a
// tinted outline, a dotted or pale rectangle) stand out from the control by
// less than 3:1, and some only after a key was pressed.
class FocusMarkStyle final : public QProxyStyle {
    Q_OBJECT
public:
    FocusMarkStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
};

} // namespace quenwick::platform
