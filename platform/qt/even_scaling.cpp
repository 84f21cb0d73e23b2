/*
 * Repeats pixels by the smallest whole factor that reaches the target in both directions, then
 * smooths down to the exact size.
 */
#include "even_scaling.h"

#include <algorithm>

namespace quenwick::platform {

namespace {
int wholeFactorCovering(int from, int to)
{
    // Ceiling division: from 3 to 10 gives (10 + 2) / 3 = 4.
    return (to + from - 1) / from;
}
} // namespace

QImage scaleEvenly(const QImage &picture, QSize size)
{
    if (picture.isNull() || picture.size() == size)
        return picture;
    const int factor = std::max(
        {1, wholeFactorCovering(picture.width(), size.width()), wholeFactorCovering(picture.height(), size.height())});
    QImage blocks = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (blocks.size() == size)
        return blocks;
    return blocks.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace quenwick::platform
