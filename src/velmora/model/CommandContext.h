#pragma once

#include <memory>

namespace velmora {

class IEditorInternal;
class IScene;
class IStageMeasures;
class IVisiblePositioning;

// The parts of an editor that commands act on, held weakly: a command whose part has gone
// answers 32 instead of touching it.
class CommandContext {
 public:
  CommandContext(const std::shared_ptr<IScene>& scene,
                 const std::shared_ptr<IEditorInternal>& editor_internal,
                 const std::shared_ptr<IStageMeasures>& measures,
                 const std::shared_ptr<IVisiblePositioning>& visible_positioning);

  // True while all four parts are alive; logs the first one that has gone.
  bool IsReady() const;

  std::shared_ptr<IScene> GetScene() const { return scene_.lock(); }
  std::shared_ptr<IEditorInternal> GetEditorInternal() const { return editor_internal_.lock(); }
  std::shared_ptr<IStageMeasures> GetMeasures() const { return measures_.lock(); }
  std::shared_ptr<IVisiblePositioning> GetVisiblePositioning() const {
    return visible_positioning_.lock();
  }

 private:
  std::weak_ptr<IScene> scene_;
  std::weak_ptr<IEditorInternal> editor_internal_;
  std::weak_ptr<IStageMeasures> measures_;
  std::weak_ptr<IVisiblePositioning> visible_positioning_;
};

}  // namespace velmora
