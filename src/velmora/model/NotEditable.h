#pragma once

#include "velmora/model/IEditable.h"

namespace velmora {

// For every element but the text: no editing, an empty text of its own.
class NotEditable : public virtual IEditable {
 public:
  bool IsEditable() const override { return false; }
  std::vector<std::shared_ptr<ISceneElement>> CreateEditMarkers(
      const std::shared_ptr<IVisualsFactory>&) override {
    return {};
  }
  void BeginEdit() override {}
  void EndEdit() override {}
  // Leaves both points as they are.
  void GetCaret(Point&, Point&) const override {}
  ResultCode KeyPressed(std::uint32_t) override { return result::kIgnored; }
  ResultCode InsertCharacter(std::uint32_t) override { return result::kIgnored; }
  bool PlaceCaret(const Point&) override { return false; }
  bool IsEmpty() const override { return true; }
  const TextBuffer& GetText() const override { return empty_text_; }
  void SetText(const CodePoints&) override {}

 private:
  TextBuffer empty_text_;
};

}  // namespace velmora
