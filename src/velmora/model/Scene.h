/*
 * Declares the scene as the editing code sees it through IScene: two stages held by value, back
 * and front, and two helpers held by shared pointers. Elements go in and come out as shared
 * pointers, and each stage is walked through its own iterator. The scene is also an
 * ICheckRectCallback, so code that knows only that interface can call CheckRectChanged on it.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "velmora/Matrix4.h"
#include "velmora/model/ICheckRectCallback.h"
#include "velmora/model/IScene.h"
#include "velmora/model/VectorBasedStage.h"

namespace velmora {

class IStageMeasures;
class IVisiblePositioning;

// The document: hands out z-order positions (one counter; the background image gets 1), keeps
// the image frame large enough for everything drawn, and turns everything by quarter turns.
class Scene : public IScene, public ICheckRectCallback {
 public:
  Scene(const std::shared_ptr<IStageMeasures>& measures,
        const std::shared_ptr<IVisiblePositioning>& visible_positioning);

  // A copy would have its own stages and z counter but share measures_ and visible_positioning_,
  // so two scenes would work on one set of measures.
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  bool IsReady() const override;
  bool IsBackStageChanged() const override;
  void ResetBackStageChanged() override;
  bool GetBackStageArrivals(std::vector<const ISceneElement*>& arrivals) const override;
  std::unique_ptr<IStageIterator> CreateBackStageIterator() const override;
  std::unique_ptr<IStageIterator> CreateFrontStageIterator() const override;
  ResultCode RotateClockwise(const Point& centre) override;
  ResultCode RotateCounterclockwise(const Point& centre) override;
  bool SetBackgroundImage(const std::shared_ptr<BackImage>& back_image) override;
  void ClearFrontStage() override;
  bool AddShape(const std::shared_ptr<ISceneElement>& element) override;
  bool AddToFrontStage(const std::shared_ptr<ISceneElement>& element) override;
  bool RemoveShape(const std::shared_ptr<ISceneElement>& element) override;
  bool BringToTop(const std::shared_ptr<ISceneElement>& element) override;
  std::shared_ptr<ISceneElement> FindElement(int hit_kind, std::uint16_t id) const override;
  bool GetAutoRecountMode() const override;
  void SetAutoRecountMode(bool on) override;

  bool IsChanged() const override;
  void ResetChanged() override;

  void CheckRectChanged() override;

 private:
  bool HasParts() const;
  void GiveZOrderIfMissing(ISceneElement& element);
  void Recount();
  void AutoRecount();
  void ModifyRecount();
  void RecountForElement(const ISceneElement& element);
  void RotationRecount(const Matrix4& matrix);

  // Starts at 0, below the 1 that the background image gets.
  std::uint32_t z_counter_ = 0;
  bool changed_ = false;
  VectorBasedStage back_stage_;
  VectorBasedStage front_stage_;
  std::shared_ptr<IStageMeasures> measures_;
  std::shared_ptr<IVisiblePositioning> visible_positioning_;
  // On in a new scene, which is also the value SceneAutoRecountModeCommand::Undo passes to
  // SetAutoRecountMode.
  bool auto_recount_mode_ = true;
};

}  // namespace velmora
