#pragma once

#include "velmora/ICheckable.h"
#include "velmora/model/ISceneElement.h"

namespace velmora {

// The interface of the user's shapes.
class IShape : public ISceneElement, public ICheckable {};

}  // namespace velmora
