/*
 * Declares mainWindowLayout, the window layout that MainForm::form pairs with handlers.
 */
#pragma once

#include "platform/layout.h"

namespace quenwick::app {

platform::WindowLayout mainWindowLayout();

} // namespace quenwick::app
