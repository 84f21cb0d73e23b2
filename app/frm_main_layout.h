/*
 * Declares frmMainLayout, which gives FrmMain::form its window layout.
 */
#pragma once

#include "platform/layout.h"

namespace app {

platform::WindowLayout frmMainLayout();

} // namespace app
