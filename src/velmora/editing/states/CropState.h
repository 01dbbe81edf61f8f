#pragma once

#include <cstdint>
#include <memory>

#include "velmora/editing/states/RedimStateBase.h"

namespace velmora {

class CropHighlighter;

// The user chooses the part of the image that remains: a rectangle with eight markers on the
// front stage, or sizes typed into the host's panel. Finishing makes the rectangle the frame as
// one undo step; no pixel is cut, so undo gives the whole image back.
class CropState : public RedimStateBase {
 public:
  std::uint32_t GetRedimWidth() const override;
  void SetRedimWidth(std::uint32_t width) override;
  std::uint32_t GetRedimHeight() const override;
  void SetRedimHeight(std::uint32_t height) override;
  bool GetRedimRegular() const override;
  void SetRedimRegular(bool regular) override;
  ScreenPoint GetRedimMinCorner() const override;
  ScreenPoint GetRedimMaxCorner() const override;

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;
  bool CanDrag(const std::shared_ptr<ISceneElement>& element) const override;
  void NotifyVisibleRectChanged() override;

 private:
  std::shared_ptr<CropHighlighter> crop_highlighter_;
};

}  // namespace velmora
