#include "velmora/editing/states/CropState.h"

#include "velmora/Log.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICursorAdvisor.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/CropHighlighter.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/model/SceneAutoRecountModeCommand.h"

namespace velmora {

std::uint32_t CropState::GetRedimWidth() const {
  return crop_highlighter_ ? crop_highlighter_->GetWidth() : 0;
}

void CropState::SetRedimWidth(std::uint32_t width) {
  if (crop_highlighter_) crop_highlighter_->SetWidth(width);
}

std::uint32_t CropState::GetRedimHeight() const {
  return crop_highlighter_ ? crop_highlighter_->GetHeight() : 0;
}

void CropState::SetRedimHeight(std::uint32_t height) {
  if (crop_highlighter_) crop_highlighter_->SetHeight(height);
}

bool CropState::GetRedimRegular() const {
  return crop_highlighter_ ? crop_highlighter_->GetRegular() : false;
}

void CropState::SetRedimRegular(bool regular) {
  if (crop_highlighter_) crop_highlighter_->SetRegular(regular);
}

ScreenPoint CropState::GetRedimMinCorner() const {
  return crop_highlighter_ ? crop_highlighter_->GetMinCornerOnScreen() : ScreenPoint{};
}

ScreenPoint CropState::GetRedimMaxCorner() const {
  return crop_highlighter_ ? crop_highlighter_->GetMaxCornerOnScreen() : ScreenPoint{};
}

bool CropState::CanDrag(const std::shared_ptr<ISceneElement>&) const { return true; }

void CropState::NotifyVisibleRectChanged() {
  if (crop_highlighter_) crop_highlighter_->NotifyVisibleRectChanged();
}

void CropState::OnEnter(EditorContext& context) {
  LogInformation("[Crop] Enter");
  if (context.cursor_adviser) context.cursor_adviser->EnterRedimMode();
  if (context.visible_positioning) context.visible_positioning->Fit();
  if (context.visuals_factory && context.stage_measures) {
    crop_highlighter_ =
        std::dynamic_pointer_cast<CropHighlighter>(context.visuals_factory->CreateCropHighlighter(
            context.stage_measures->GetFrameRect(), context.visible_positioning));
  }
  if (!crop_highlighter_ || !crop_highlighter_->IsReady() || !context.scene) {
    LogCritical("[CropState] crop_highlighter is nullptr or not ready");
    crop_highlighter_.reset();
    return;
  }
  context.scene->AddToFrontStage(crop_highlighter_);
  for (const auto& decoration : crop_highlighter_->CreateMarkers(context.visuals_factory)) {
    context.scene->AddToFrontStage(decoration);
  }
  if (context.events_collector) {
    crop_highlighter_->GetSizesObservers().Add(context.events_collector.get(),
                                               context.events_collector);
    crop_highlighter_->GetVisibleRectObservers().Add(context.events_collector.get(),
                                                     context.events_collector);
  }
}

void CropState::OnExit(bool committed, EditorContext& context) {
  LogInformation("[Crop] Exit");
  if (context.cursor_adviser) {
    context.cursor_adviser->LeaveRedimMode();
    context.cursor_adviser->ReleaseCursor();
  }
  state_forwarding::ClearFrontStage(context);
  if (context.events_collector) context.events_collector->RedimFinished();
  context.redim_control_block.reset();
  dragged_element_.reset();
  if (committed && crop_highlighter_ && context.commands_holder && context.stage_measures) {
    context.commands_holder->OpenComposite();
    // Shapes drawn, moved or brought back outside the crop must not widen the frame again.
    if (context.scene && context.scene->GetAutoRecountMode()) {
      context.commands_holder->AddCommand(std::make_shared<SceneAutoRecountModeCommand>());
      context.scene->SetAutoRecountMode(false);
    }
    context.stage_measures->SetFrameRect(crop_highlighter_->GetRect(), true);
    context.commands_holder->CloseComposite();
  }
  if (crop_highlighter_ && context.events_collector) {
    crop_highlighter_->GetSizesObservers().Remove(context.events_collector.get());
    crop_highlighter_->GetVisibleRectObservers().Remove(context.events_collector.get());
  }
  crop_highlighter_.reset();
}

void CropState::OnSuspend(EditorContext&) { LogInformation("[Crop] Suspend"); }

void CropState::OnRestore(bool, EditorContext&) { LogInformation("[Crop] Restore"); }

}  // namespace velmora
