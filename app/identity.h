#pragma once

namespace app {

inline constexpr const char *applicationTitle = "Quenwick";
inline constexpr const char *executableName = "QuenwickDEMO";
inline constexpr const char *version = QUENWICK_VERSION; // from the build

} // namespace app
