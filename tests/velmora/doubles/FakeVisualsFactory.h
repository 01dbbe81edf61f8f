#pragma once

#include <cstdint>
#include <memory>

#include "velmora/model/IVisualsFactory.h"

namespace velmora_test {

// Makes markers and selection frames as FakeFollower elements and image frames as real ones;
// with fail set it makes nothing, and the follower numbered unready_at (1 for the first made)
// reports itself not ready. Shapes are not made here; the background image is the one a test
// gives.
class FakeVisualsFactory : public velmora::IVisualsFactory {
 public:
  bool IsReady() const override { return true; }
  std::shared_ptr<velmora::IShape> CreatePicture(velmora::IImage*, const velmora::Rect&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateLine(const velmora::ShapeProperties&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateOval(const velmora::ShapeProperties&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateRectangle(const velmora::ShapeProperties&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateBrush(const velmora::ShapeProperties&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateArrow(const velmora::ShapeProperties&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateBlur(const velmora::Rect&) override { return {}; }
  std::shared_ptr<velmora::IShape> CreateText(
      const velmora::ShapeProperties&, const velmora::Point&, int,
      const std::shared_ptr<velmora::IVisiblePositioning>&) override {
    return {};
  }
  std::shared_ptr<velmora::IShape> CreateBubble(const velmora::ShapeProperties&) override {
    return {};
  }
  std::shared_ptr<velmora::BackImage> CreateBackImage(velmora::IImage*) override {
    return back_image;
  }
  std::shared_ptr<velmora::ISceneElement> CreateMarker(
      int marker_kind, const std::shared_ptr<velmora::IManipulable>& owner,
      const std::shared_ptr<velmora::ISceneElement>& target, velmora::MarkerSetter setter,
      velmora::MarkerGetter getter) override;
  std::shared_ptr<velmora::ISceneElement> CreateSelectionFrame(
      std::uint16_t style, const std::shared_ptr<velmora::IManipulable>& target,
      velmora::RectGetter getter) override;
  std::shared_ptr<velmora::ISceneElement> CreateCursor(
      const velmora::Point&, const velmora::Point&,
      const std::shared_ptr<velmora::ITimer>&) override {
    return {};
  }
  std::shared_ptr<velmora::ISceneElement> CreateCropHighlighter(
      const velmora::Rect&, const std::shared_ptr<velmora::IVisiblePositioning>&) override {
    return {};
  }
  std::shared_ptr<velmora::ISceneElement> CreateResizePicture(
      const velmora::Rect&, const std::shared_ptr<velmora::IVisiblePositioning>&) override {
    return {};
  }
  std::shared_ptr<velmora::ISceneElement> CreateImageFrame(
      const std::shared_ptr<velmora::IManipulable>& target, velmora::RectGetter getter) override;
  void ResetMarkerIds() override { next_marker_id = 1; }

  bool fail = false;
  // What CreateBackImage answers.
  std::shared_ptr<velmora::BackImage> back_image;
  int unready_at = 0;
  std::weak_ptr<velmora::ISceneElement> last_marker_target;
  std::uint16_t next_marker_id = 1;
  int markers_made = 0;
  int frames_made = 0;
  std::uint16_t last_style = 0;
  velmora::MarkerSetter last_setter = nullptr;
};

}  // namespace velmora_test
