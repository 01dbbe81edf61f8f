#pragma once

#include <cstdint>

#include "velmora/Color.h"
#include "velmora/EditorProperties.h"
#include "velmora/ICheckable.h"
#include "velmora/LineWidth.h"
#include "velmora/editing/IEditorPropertiesChangedObserver.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

// The editor's current drawing properties. The single setters store quietly (the host set
// them, it knows); SetProperties tells the observers, so the host's controls follow a
// selection.
class IEditorPropertiesHolder : public ICheckable {
 public:
  virtual void SetColor(const Color& color) = 0;
  virtual void SetShadow(bool shadow) = 0;
  virtual void SetLineWidth(LineWidth width) = 0;
  virtual void SetProperties(const EditorProperties& properties) = 0;
  virtual EditorProperties GetProperties() const = 0;
  virtual std::uint16_t GetLineWidth() const = 0;
  virtual ObserverList<IEditorPropertiesChangedObserver>& GetObservers() = 0;
};

}  // namespace velmora
