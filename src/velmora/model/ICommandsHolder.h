#pragma once

#include <memory>

#include "velmora/ResultCode.h"
#include "velmora/UndoRedoState.h"
#include "velmora/model/IUndoRedoStateChangedObserver.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

class ICommand;

// The undo history of one editor.
class ICommandsHolder {
 public:
  virtual ~ICommandsHolder() = default;
  // True while every part the commands act on is alive.
  virtual bool IsReady() const = 0;
  // Records an executed change: it joins the open group, or becomes a step of its own and
  // drops the redo tail. Refused (logged) while an undo or redo runs.
  virtual void AddCommand(const std::shared_ptr<ICommand>& command) = 0;
  // 34 when there is nothing to undo.
  virtual ResultCode Undo() = 0;
  // 34 when there is nothing to redo.
  virtual ResultCode Redo() = 0;
  // Commands added until CloseComposite become one step.
  virtual void OpenComposite() = 0;
  virtual void CloseComposite() = 0;
  virtual UndoRedoState GetUndoRedoState() const = 0;
  virtual ObserverList<IUndoRedoStateChangedObserver>& GetUndoRedoStateObservers() = 0;
  virtual void CloseCompositeIfOpen() = 0;
  // True while an undo or redo runs (when AddCommand refuses).
  virtual bool IsUndoingOrRedoing() const = 0;
};

}  // namespace velmora
