#include "dialog_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace quenwick::platform {

namespace {

// 8 points at 96 dpi is 10.7 pixels, which the font engine renders at 11.
constexpr int pixelSize = 11;

// A line of text and its width in those faces at that size, to narrow another face to.
constexpr const char *widthSample = "The quick brown fox jumps over the lazy dog. 0123456789";
constexpr qreal sampleWidth = 285.0;
constexpr int narrowestStretch = 50;

} // namespace

QStringList arialMetricFaces()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")};
}

QFont dialogFont(const QStringList &faces)
{
    for (const QString &face : faces) {
        QFont font(face);
        font.setPixelSize(pixelSize);
        if (QFontInfo(font).family().compare(face, Qt::CaseInsensitive) == 0)
            return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSize);
    // Hinted widths do not shrink in proportion to the stretch: narrow step by step.
    for (int stretch = 99;
         stretch >= narrowestStretch && QFontMetricsF(font).horizontalAdvance(QLatin1String(widthSample)) > sampleWidth;
         --stretch)
        font.setStretch(stretch);
    return font;
}

} // namespace quenwick::platform
