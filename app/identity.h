#pragma once

#include <QString>

namespace quenwick::app {

inline constexpr const char *applicationTitle = "Quenwick";
inline constexpr const char *version = QUENWICK_VERSION; // from the build

// PNG rather than the .ico the Windows resources use: Qt reads PNG itself,
// without loading its image format plugins at start-up.
inline const QString windowIcon = QStringLiteral(":/assets/quenwick.png");

} // namespace quenwick::app
