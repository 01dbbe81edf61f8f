#pragma once

#include "velmora/model/IBound.h"
#include "velmora/model/IChangeable.h"
#include "velmora/model/IEditable.h"
#include "velmora/model/IHasProperties.h"
#include "velmora/model/IHasTarget.h"
#include "velmora/model/IIdentifiable.h"
#include "velmora/model/IInputReceiver.h"
#include "velmora/model/IMovable.h"
#include "velmora/model/IRenderable.h"
#include "velmora/model/IRotatable.h"
#include "velmora/model/ISelectable.h"
#include "velmora/model/IZOrdered.h"

namespace velmora {

// Everything that lives in the document: user shapes, the background image and the interaction
// aids. An element is composed from the capability interfaces; one that lacks a capability
// inherits the matching Not... mixin, which answers no and ignores the operations. The
// capabilities are virtual bases so that one mixin serves the whole element.
class ISceneElement : public IRenderable,
                      public IRotatable,
                      public virtual IBound,
                      public virtual IChangeable,
                      public virtual IEditable,
                      public virtual IHasProperties,
                      public virtual IHasTarget,
                      public virtual IIdentifiable,
                      public virtual IInputReceiver,
                      public virtual IMovable,
                      public virtual ISelectable,
                      public virtual IZOrdered {};

}  // namespace velmora
