#pragma once

#include "capture/TRCroppedController.h"

namespace TRSelectionEnvironment {
// A selection over the program's shared services, ending in the after-capture dispatch.
TRCroppedController::Environment shared();
} // namespace TRSelectionEnvironment
