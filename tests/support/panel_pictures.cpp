/*
 * Builds the reference panel images, a white 160 x 100 one and the stored snapshot, both RGB32.
 */
#include "panel_pictures.h"

namespace quenwick::testing {

QImage blankPanel()
{
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage snapshotPicture()
{
    return QImage(QStringLiteral(":/assets/snapshot.bmp")).convertToFormat(QImage::Format_RGB32);
}

} // namespace quenwick::testing
