#include "velmora/editing/EditorPropertiesHolder.h"

namespace velmora {

EditorPropertiesHolder::EditorPropertiesHolder(const EditorProperties& properties)
    : properties_(properties) {}

bool EditorPropertiesHolder::IsReady() const { return true; }

void EditorPropertiesHolder::SetColor(const Color& color) { properties_.color = color; }

void EditorPropertiesHolder::SetShadow(bool shadow) { properties_.shadow = shadow; }

void EditorPropertiesHolder::SetLineWidth(LineWidth width) { properties_.line_width = width; }

void EditorPropertiesHolder::SetProperties(const EditorProperties& properties) {
  properties_ = properties;
  observers_.Notify(
      [](IEditorPropertiesChangedObserver& observer) { observer.EditorPropertiesChanged(); });
}

EditorProperties EditorPropertiesHolder::GetProperties() const { return properties_; }

std::uint16_t EditorPropertiesHolder::GetLineWidth() const {
  return properties_.line_width.GetValue();
}

ObserverList<IEditorPropertiesChangedObserver>& EditorPropertiesHolder::GetObservers() {
  return observers_;
}

}  // namespace velmora
