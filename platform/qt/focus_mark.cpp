/*
 * Clips to the band between around and around inset by width, fills it, and restores the painter
 * so the clip is not left behind.
 */
#include "focus_mark.h"

#include <QPainter>
#include <QRegion>

namespace quenwick::platform {

void drawFocusMark(QPainter &painter, const QRect &around, int width, const QColor &colour)
{
    painter.save();
    painter.setClipRegion(QRegion(around).subtracted(around.adjusted(width, width, -width, -width)));
    painter.fillRect(around, colour);
    painter.restore();
}

} // namespace quenwick::platform
