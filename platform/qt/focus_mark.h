#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace quenwick::platform {

// A solid ring of `width` pixels just inside `around`, in `colour`: drawn where
// a control shows that it has the keyboard focus. Whole device pixels, so that
// the ring stays solid at fractional screen scales.
void drawFocusMark(QPainter &painter, const QRect &around, int width, const QColor &colour);

} // namespace quenwick::platform
