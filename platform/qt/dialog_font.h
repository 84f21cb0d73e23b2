#pragma once

#include <QFont>
#include <QStringList>

namespace quenwick::platform {

// Faces with Arial's metrics, the widths the window's layout was drawn for.
QStringList arialMetricFaces();

// The face for the window's controls: 8 points at the 96 dpi the layout was
// drawn for, sized in pixels as the layout is, so that the desktop's font size
// and font DPI settings never change it. The first of `faces` that is installed,
// else the system face narrowed to the same widths: either way every caption
// fits the control the layout sized for it.
QFont dialogFont(const QStringList &faces = arialMetricFaces());

} // namespace quenwick::platform
