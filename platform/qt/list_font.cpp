#include "list_font.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace quenwick::platform {

namespace {

// QFontInfo::fixedPitch() is unreliable on some systems; the advances tell.
bool isFixedPitch(const QFont &font)
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(u'W') == metrics.horizontalAdvance(u'i');
}

} // namespace

QFont fontOrFixedPitch(const QString &family, double points)
{
    // Asking the font database loads no face; resolving a font to ask would
    // load the one that stands in for a missing family, only to drop it.
    if (QFontDatabase::hasFamily(family)) {
        QFont wanted(family);
        wanted.setPointSizeF(points);
        return wanted;
    }

    QFont dejaVu(QStringLiteral("DejaVu Sans Mono"));
    dejaVu.setPointSizeF(points);
    if (QFontDatabase::hasFamily(dejaVu.family()) && isFixedPitch(dejaVu))
        return dejaVu;

    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSizeF(points);
    return system;
}

} // namespace quenwick::platform
