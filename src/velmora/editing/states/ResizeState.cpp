#include "velmora/editing/states/ResizeState.h"

#include "velmora/Log.h"
#include "velmora/RedimLimits.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/model/ResizeCommand.h"
#include "velmora/model/ResizePicture.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

ResultCode ResizeState::OnSetTool(Tool, EditorContext& context,
                                  IStatesSwitcher* switcher) {
  // Choosing a tool keeps the chosen size.
  return Leave(true, context, switcher);
}

std::uint32_t ResizeState::GetRedimWidth() const {
  return resize_picture_ ? resize_picture_->GetWidth() : 0;
}

void ResizeState::SetRedimWidth(std::uint32_t width) {
  if (resize_picture_) resize_picture_->SetWidth(width);
}

std::uint32_t ResizeState::GetRedimHeight() const {
  return resize_picture_ ? resize_picture_->GetHeight() : 0;
}

void ResizeState::SetRedimHeight(std::uint32_t height) {
  if (resize_picture_) resize_picture_->SetHeight(height);
}

bool ResizeState::GetRedimRegular() const {
  return resize_picture_ ? resize_picture_->GetRegular() : false;
}

void ResizeState::SetRedimRegular(bool regular) {
  if (resize_picture_) resize_picture_->SetRegular(regular);
}

ScreenPoint ResizeState::GetRedimMinCorner() const {
  return resize_picture_ ? resize_picture_->GetMinCornerOnScreen() : ScreenPoint{};
}

ScreenPoint ResizeState::GetRedimMaxCorner() const {
  return resize_picture_ ? resize_picture_->GetMaxCornerOnScreen() : ScreenPoint{};
}

bool ResizeState::CanDrag(const std::shared_ptr<ISceneElement>& element) const {
  // The back stage's hit picture is stale while the preview is shown, and a shape moved here
  // would record no undo step: only the preview's markers take drags.
  return element->GetHitKind() == hit_kind::kMarker;
}

void ResizeState::NotifyVisibleRectChanged() {
  if (resize_picture_) resize_picture_->NotifyVisibleRectChanged();
}

void ResizeState::OnEnter(EditorContext& context) {
  LogInformation("[Resize] Enter");
  if (context.visible_positioning) context.visible_positioning->Fit();
  if (context.cursor_adviser) context.cursor_adviser->EnterRedimMode();
  auto conversions = state_forwarding::Conversions(context);
  if (conversions && context.visuals_factory) {
    resize_picture_ =
        std::dynamic_pointer_cast<ResizePicture>(context.visuals_factory->CreateResizePicture(
            conversions->StageRectToImage(conversions->GetFrameRect()),
            context.visible_positioning));
  }
  if (!resize_picture_ || !resize_picture_->IsReady() || !context.scene) {
    LogCritical("[ResizeState] resize_picture is nullptr or not ready");
    resize_picture_.reset();
  } else {
    context.scene->AddToFrontStage(resize_picture_);
    for (const auto& decoration : resize_picture_->CreateMarkers(context.visuals_factory)) {
      context.scene->AddToFrontStage(decoration);
    }
    if (context.events_collector) {
      resize_picture_->GetSizesObservers().Add(context.events_collector.get(),
                                               context.events_collector);
      resize_picture_->GetVisibleRectObservers().Add(context.events_collector.get(),
                                                     context.events_collector);
    }
  }
  if (context.renderer) context.renderer->UseResizeScenario();
}

void ResizeState::OnExit(bool committed, EditorContext& context) {
  LogInformation("[Resize] Exit");
  if (context.cursor_adviser) {
    context.cursor_adviser->ReleaseCursor();
    context.cursor_adviser->LeaveRedimMode();
  }
  if (context.renderer) context.renderer->UseNormalScenario();
  state_forwarding::ClearFrontStage(context);
  if (context.events_collector) context.events_collector->RedimFinished();
  context.redim_control_block.reset();
  dragged_element_.reset();
  if (committed && resize_picture_ && context.stage_measures && context.commands_holder) {
    const Size before = context.stage_measures->GetScaledSize();
    const Size after(resize_picture_->GetWidth(), resize_picture_->GetHeight());
    if (!IsWritableSize(after)) {
      // A drag can reach sizes the written-out image cannot hold: nothing changes.
      LogCritical("[ResizeState] The new size is larger than an image can be");
    } else {
      const float scale_x = context.stage_measures->GetScaleX();
      const float scale_y = context.stage_measures->GetScaleY();
      if (context.stage_measures->SetScaledSize(after) == result::kDone) {
        if (context.visible_positioning) context.visible_positioning->Fit();
        context.commands_holder->AddCommand(
            std::make_shared<ResizeCommand>(before, after, scale_x, scale_y));
      }
    }
  }
  if (resize_picture_ && context.events_collector) {
    resize_picture_->GetSizesObservers().Remove(context.events_collector.get());
    resize_picture_->GetVisibleRectObservers().Remove(context.events_collector.get());
  }
  resize_picture_.reset();
}

void ResizeState::OnSuspend(EditorContext&) { LogInformation("[Resize] Suspend"); }

void ResizeState::OnRestore(bool, EditorContext&) { LogInformation("[Resize] Restore"); }

}  // namespace velmora
