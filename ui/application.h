#pragma once

// The window program's set-up: the identity both programs share (appidentity.h), the pages'
// font and the taskbar icon.

#include "appidentity.h"

namespace dalko {

void setUpApplication();

} // namespace dalko
