#pragma once

#include <QImage>

namespace quenwick::platform {

// Scales a picture of hard-edged pixels to `size` so that every source pixel
// covers the same area: first by a whole factor, repeating pixels, then smoothly
// (averaging areas) down to the exact size. At a whole ratio each pixel becomes an
// exact block; in between, the pixels on an edge blend evenly, where plain
// repetition would make some pixels one device pixel wider than their neighbours.
QImage scaleEvenly(const QImage &picture, QSize size);

} // namespace quenwick::platform
