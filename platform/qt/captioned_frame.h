#pragma once

#include <QGroupBox>

namespace quenwick::platform {

// A frame in the classic look the window's layout assumes: an etched border
// whose top line runs through the middle of the caption. Styles such as Fusion
// draw the caption above the border instead, which would push the top line down
// through the controls laid out 16 pixels below the frame's top.
class CaptionedFrame final : public QGroupBox {
    Q_OBJECT
public:
    CaptionedFrame(const QString &caption, QWidget *parent);

    // Where the caption is drawn, and the border around the inside.
    QRect captionRect() const;
    QRect borderRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenwick::platform
