#include "captioned_frame.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace quenwick::platform {

namespace {
// The caption starts in line with the controls inside, with a gap in the border
// either side of it.
constexpr int captionLeft = 8;
constexpr int captionGap = 2;
} // namespace

CaptionedFrame::CaptionedFrame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

QRect CaptionedFrame::captionRect() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.size(Qt::TextShowMnemonic, title()).width() + 2 * captionGap;
    return {captionLeft - captionGap, 0, width, metrics.height()};
}

QRect CaptionedFrame::borderRect() const
{
    return rect().adjusted(0, fontMetrics().height() / 2, 0, 0);
}

void CaptionedFrame::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QRect caption = captionRect();
    painter.setClipRegion(QRegion(rect()).subtracted(caption));
    qDrawShadeRect(&painter, borderRect(), palette(), true, 1, 0);
    painter.setClipping(false);
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

} // namespace quenwick::platform
