#pragma once

#include <list>
#include <memory>

#include "velmora/model/CommandContext.h"
#include "velmora/model/CompositeCommand.h"
#include "velmora/model/ICommandsHolder.h"

namespace velmora {

// The undo history: a list of commands, oldest first, and a position naming the first command
// not applied. Undo steps back, redo forward, a new command cuts the redo tail. There is no
// limit on the number of steps. Observers hear when can-undo or can-redo changes.
class CommandsHolder : public ICommandsHolder {
 public:
  CommandsHolder(const std::shared_ptr<IScene>& scene,
                 const std::shared_ptr<IEditorInternal>& editor_internal,
                 const std::shared_ptr<IStageMeasures>& measures,
                 const std::shared_ptr<IVisiblePositioning>& visible_positioning);

  bool IsReady() const override;
  void AddCommand(const std::shared_ptr<ICommand>& command) override;
  ResultCode Undo() override;
  ResultCode Redo() override;
  void OpenComposite() override;
  void CloseComposite() override;
  UndoRedoState GetUndoRedoState() const override;
  ObserverList<IUndoRedoStateChangedObserver>& GetUndoRedoStateObservers() override;
  void CloseCompositeIfOpen() override;
  bool IsUndoingOrRedoing() const override;

 private:
  using CommandList = std::list<std::shared_ptr<ICommand>>;

  void UpdateUndoRedoState();

  UndoRedoState state_;
  CommandContext context_;
  ObserverList<IUndoRedoStateChangedObserver> observers_;
  CommandList commands_;
  CommandList::iterator position_;
  bool composite_open_ = false;
  std::shared_ptr<CompositeCommand> composite_;
  // Guards against commands whose undo would record new commands.
  bool in_undo_redo_ = false;
};

}  // namespace velmora
