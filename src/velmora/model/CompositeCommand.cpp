/*
 * Keeps commands in the order they were added and walks them backwards to undo, so that a command
 * which builds on an earlier one is taken back before it.
 */
#include "velmora/model/CompositeCommand.h"

#include "velmora/Log.h"

namespace velmora {

ResultCode CompositeCommand::Undo(const CommandContext& context) {
  if (commands_.empty()) {
    LogCritical("[CompositeCommad::Undo] The command is empty");
    return result::kEmptyComposite;
  }
  ResultCode answer = result::kDone;
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
    const ResultCode code = (*it)->Undo(context);
    // Codes up to 15 leave the answer alone: 0, 32, 7 gives 32.
    if (code > 15) answer = code;
  }
  return answer;
}

ResultCode CompositeCommand::Redo(const CommandContext& context) {
  if (commands_.empty()) {
    LogCritical("[CompositeCommad::Redo] The command is empty");
    return result::kEmptyComposite;
  }
  ResultCode answer = result::kDone;
  for (const auto& command : commands_) {
    const ResultCode code = command->Redo(context);
    // Commands answering 32, 0, 48 in list order give 48 here; the same codes met in reverse by
    // Undo give 32.
    if (code > 15) answer = code;
  }
  return answer;
}

void CompositeCommand::Add(const std::shared_ptr<ICommand>& command) {
  // Skipping null here lets both loops call through the pointers unchecked.
  if (command) commands_.push_back(command);
}

bool CompositeCommand::IsEmpty() const { return commands_.empty(); }

bool CompositeCommand::HasOne() const { return commands_.size() == 1; }

std::shared_ptr<ICommand> CompositeCommand::first_command() const {
  if (commands_.empty()) {
    LogCritical("[CompositeCommand] No first command. You shouldn't call first_command()");
    return {};
  }
  return commands_.front();
}

}  // namespace velmora
