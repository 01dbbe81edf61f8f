#pragma once

#include <memory>

#include "velmora/model/ICommand.h"
#include "velmora/model/TextBuffer.h"

namespace velmora {

class IEditable;

// An edit of a text: the text before and after.
class TextEditCommand : public ICommand {
 public:
  TextEditCommand(const std::shared_ptr<IEditable>& element, const CodePoints& before,
                  const CodePoints& after);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  std::shared_ptr<IEditable> element_;
  CodePoints before_;
  CodePoints after_;
};

}  // namespace velmora
