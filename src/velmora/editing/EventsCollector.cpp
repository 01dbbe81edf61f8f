#include "velmora/editing/EventsCollector.h"

#include "velmora/Log.h"

namespace velmora {

EventsCollector::EventsCollector(const std::shared_ptr<IEventsHandler>& external_handler)
    : external_handler_(external_handler) {}

bool EventsCollector::IsReady() const {
  if (!external_handler_) {
    LogCritical("[EventsCollector] external_handler is nullptr");
    return false;
  }
  return true;
}

void EventsCollector::BeginBatch() { in_batch_ = true; }

void EventsCollector::EndBatch() {
  // Notifications caused by the host's reactions below go straight through.
  in_batch_ = false;
  if (properties_pending_) {
    properties_pending_ = false;
    if (external_handler_) external_handler_->SyncEditorProperties();
  }
  if (undo_redo_pending_) {
    undo_redo_pending_ = false;
    if (external_handler_) external_handler_->UndoRedoStateChanged();
  }
  if (measures_pending_) {
    measures_pending_ = false;
    if (external_handler_) external_handler_->SyncMeasures();
  }
  if (tool_pending_) {
    tool_pending_ = false;
    if (external_handler_) external_handler_->HighlightCurrentTool();
  }
  if (redim_rect_pending_) {
    redim_rect_pending_ = false;
    if (external_handler_) external_handler_->SyncRedimPosition();
  }
  if (redim_sizes_pending_) {
    redim_sizes_pending_ = false;
    if (external_handler_) external_handler_->SyncRedimValues();
  }
}

void EventsCollector::Rerender() {
  if (external_handler_) external_handler_->Rerender();
}

bool EventsCollector::ActivateGLContext() {
  return external_handler_ ? external_handler_->ActivateGLContext() : false;
}

void EventsCollector::StartCapturingText() {
  if (external_handler_) external_handler_->StartCapturingText();
}

void EventsCollector::StopCapturingText() {
  if (external_handler_) external_handler_->StopCapturingText();
}

std::shared_ptr<ITimer> EventsCollector::CreateTimer(std::uint32_t interval_ms,
                                                     TimerCallback callback, void* context) {
  if (!external_handler_) return {};
  return external_handler_->CreateTimer(interval_ms, callback, context);
}

void EventsCollector::RedimFinished() {
  if (external_handler_) external_handler_->RedimFinished();
}

void EventsCollector::OnEditorPropertiesChanged() {
  if (in_batch_) {
    properties_pending_ = true;
  } else if (external_handler_) {
    external_handler_->SyncEditorProperties();
  }
}

void EventsCollector::OnEditorToolChanged() {
  if (in_batch_) {
    tool_pending_ = true;
  } else if (external_handler_) {
    external_handler_->HighlightCurrentTool();
  }
}

void EventsCollector::HandleUndoRedoStateChanged() {
  if (in_batch_) {
    undo_redo_pending_ = true;
  } else if (external_handler_) {
    external_handler_->UndoRedoStateChanged();
  }
}

void EventsCollector::HandleMeasuresChanged() {
  if (in_batch_) {
    measures_pending_ = true;
  } else if (external_handler_) {
    external_handler_->SyncMeasures();
  }
}

void EventsCollector::OnRedimVisibleRectChanged() {
  if (in_batch_) {
    redim_rect_pending_ = true;
  } else if (external_handler_) {
    external_handler_->SyncRedimPosition();
  }
}

void EventsCollector::OnRedimSizesChanged() {
  if (in_batch_) {
    if (external_handler_) external_handler_->SyncRedimValues();
  } else {
    redim_sizes_pending_ = true;
  }
}

}  // namespace velmora
