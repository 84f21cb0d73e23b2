#include "list_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace quenwick::platform {

namespace {

bool resolvesTo(const QFont &font, const QString &family)
{
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
}

// QFontInfo::fixedPitch() is unreliable on some systems; the advances tell.
bool isFixedPitch(const QFont &font)
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(u'W') == metrics.horizontalAdvance(u'i');
}

} // namespace

QFont fontOrFixedPitch(const QString &family, double points)
{
    QFont wanted(family);
    wanted.setPointSizeF(points);
    if (resolvesTo(wanted, family))
        return wanted;

    QFont dejaVu(QStringLiteral("DejaVu Sans Mono"));
    dejaVu.setPointSizeF(points);
    if (resolvesTo(dejaVu, dejaVu.family()) && isFixedPitch(dejaVu))
        return dejaVu;

    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSizeF(points);
    return system;
}

} // namespace quenwick::platform
