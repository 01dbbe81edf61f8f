#pragma once

#include "velmora/editing/IEditorPropertiesHolder.h"

namespace velmora {

class EditorPropertiesHolder : public IEditorPropertiesHolder {
 public:
  explicit EditorPropertiesHolder(const EditorProperties& properties);

  // Always ready: it needs nothing.
  bool IsReady() const override;
  void SetColor(const Color& color) override;
  void SetShadow(bool shadow) override;
  void SetLineWidth(LineWidth width) override;
  void SetProperties(const EditorProperties& properties) override;
  EditorProperties GetProperties() const override;
  std::uint16_t GetLineWidth() const override;
  ObserverList<IEditorPropertiesChangedObserver>& GetObservers() override;

 private:
  EditorProperties properties_;
  ObserverList<IEditorPropertiesChangedObserver> observers_;
};

}  // namespace velmora
