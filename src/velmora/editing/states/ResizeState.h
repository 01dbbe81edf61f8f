#pragma once

#include <cstdint>
#include <memory>

#include "velmora/editing/states/RedimStateBase.h"

namespace velmora {

class ResizePicture;

// The user chooses the pixel size of the written-out image: a centred preview with four corner
// markers, or sizes typed into the host's panel. Finishing (or choosing a tool) changes the
// output scales as one undo step; shapes keep their coordinates, so undo is exact.
class ResizeState : public RedimStateBase {
 public:
  ResultCode OnSetTool(Tool tool, EditorContext& context,
                       IStatesSwitcher* switcher) override;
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
  std::shared_ptr<ResizePicture> resize_picture_;
};

}  // namespace velmora
