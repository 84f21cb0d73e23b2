#pragma once

#include <QImage>

namespace quenwick::testing {

// The live panel's inside before the snapshot: 160 x 100 white pixels.
QImage blankPanel();
// The stored snapshot, as the panel shows it.
QImage snapshotPicture();

} // namespace quenwick::testing
