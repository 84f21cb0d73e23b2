#pragma once

#include <QFont>

namespace quenwick::platform {

// The font asked for when it is installed, else a fixed-pitch face, so that the
// space-padded columns of list entries still line up.
QFont fontOrFixedPitch(const QString &family, double points);

} // namespace quenwick::platform
