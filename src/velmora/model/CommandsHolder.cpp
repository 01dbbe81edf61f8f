/*
 * Records commands and steps back and forth through them. AddCommand puts a command into the open
 * composite or, if none is open, into the history at position_. Undo and Redo close an open
 * composite first, so its commands become a step of the history, and then run the command beside
 * position_.
 */
#include "velmora/model/CommandsHolder.h"

#include <new>

#include "velmora/Log.h"

namespace velmora {

// commands_ is declared before position_, so the list already exists when its end is taken here.
CommandsHolder::CommandsHolder(const std::shared_ptr<IScene>& scene,
                               const std::shared_ptr<IEditorInternal>& editor_internal,
                               const std::shared_ptr<IStageMeasures>& measures,
                               const std::shared_ptr<IVisiblePositioning>& visible_positioning)
    : context_(scene, editor_internal, measures, visible_positioning), position_(commands_.end()) {}

bool CommandsHolder::IsReady() const {
  if (!context_.IsReady()) {
    LogCritical("[CommandsHolder] Command context is not ready");
    return false;
  }
  return true;
}

void CommandsHolder::AddCommand(const std::shared_ptr<ICommand>& command) {
  if (!command) {
    LogCritical("[CommandsHolder] Tried to add nullptr command");
    return;
  }
  if (in_undo_redo_) {
    LogCritical("[CommandHolder] Don't add a new command during undo/redo!");
    return;
  }
  if (composite_open_) {
    composite_->Add(command);
    return;
  }
  // Drops the undone commands: with A, B, C and one undo, position_ names C, so adding D leaves A,
  // B, D. The erase can invalidate position_, which is why it is set again below.
  commands_.erase(position_, commands_.end());
  commands_.push_back(command);
  position_ = commands_.end();
  UpdateUndoRedoState();
}

ResultCode CommandsHolder::Undo() {
  CloseCompositeIfOpen();
  // Set only after closing the composite, because closing goes through AddCommand, which refuses
  // commands while this flag is up.
  in_undo_redo_ = true;
  if (position_ == commands_.begin()) {
    in_undo_redo_ = false;
    return result::kNothingToDo;
  }
  --position_;
  // Keep the command alive even if the history were changed while it runs.
  std::shared_ptr<ICommand> command = *position_;
  const ResultCode code = command->Undo(context_);
  UpdateUndoRedoState();
  in_undo_redo_ = false;
  return code;
}

ResultCode CommandsHolder::Redo() {
  // Closing a composite that holds commands cuts the redo tail, so the answer is then
  // kNothingToDo.
  CloseCompositeIfOpen();
  in_undo_redo_ = true;
  if (position_ == commands_.end()) {
    in_undo_redo_ = false;
    return result::kNothingToDo;
  }
  std::shared_ptr<ICommand> command = *position_;
  const ResultCode code = command->Redo(context_);
  // The step counts as taken whatever code the command returned.
  ++position_;
  UpdateUndoRedoState();
  in_undo_redo_ = false;
  return code;
}

void CommandsHolder::OpenComposite() {
  if (composite_open_) return;
  composite_open_ = true;
  // A new object each time, since the previous composite may already be in the history.
  composite_.reset(new (std::nothrow) CompositeCommand());
  if (!composite_) {
    LogCritical("[CommandsHolder] composite_command_ is nullptr");
    composite_open_ = false;
  }
}

void CommandsHolder::CloseComposite() {
  if (!composite_open_) return;
  // Cleared first, or AddCommand would add the composite to itself.
  composite_open_ = false;
  if (composite_->IsEmpty()) return;
  if (composite_->HasOne()) {
    AddCommand(composite_->first_command());
    return;
  }
  AddCommand(composite_);
}

UndoRedoState CommandsHolder::GetUndoRedoState() const { return state_; }

ObserverList<IUndoRedoStateChangedObserver>& CommandsHolder::GetUndoRedoStateObservers() {
  return observers_;
}

void CommandsHolder::CloseCompositeIfOpen() {
  if (composite_open_) CloseComposite();
}

bool CommandsHolder::IsUndoingOrRedoing() const { return in_undo_redo_; }

void CommandsHolder::UpdateUndoRedoState() {
  const std::uint8_t can_undo = position_ != commands_.begin() ? 1 : 0;
  const std::uint8_t can_redo = position_ != commands_.end() ? 1 : 0;
  if (can_undo == state_.can_undo && can_redo == state_.can_redo) return;
  state_.can_undo = can_undo;
  state_.can_redo = can_redo;
  observers_.Notify(
      [](IUndoRedoStateChangedObserver& observer) { observer.OnUndoRedoStateChanged(); });
}

}  // namespace velmora
