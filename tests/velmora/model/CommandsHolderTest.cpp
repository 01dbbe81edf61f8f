#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/CommandsHolder.h"
#include "velmora/model/CompositeCommand.h"
#include "velmora/model/IUndoRedoStateChangedObserver.h"

using velmora::CommandContext;
using velmora::CommandsHolder;
using velmora::CompositeCommand;
using velmora::ICommand;
using velmora::ResultCode;
using velmora_test::ModelFixture;
namespace result = velmora::result;

namespace holder_test {

// Appends "undo X" / "redo X" to a shared journal and answers a chosen code.
class JournalCommand : public ICommand {
 public:
  JournalCommand(std::vector<std::string>* journal, std::string name, ResultCode code = 0)
      : journal_(journal), name_(std::move(name)), code_(code) {}
  ResultCode Undo(const CommandContext&) override {
    journal_->push_back("undo " + name_);
    return code_;
  }
  ResultCode Redo(const CommandContext&) override {
    journal_->push_back("redo " + name_);
    return code_;
  }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
  ResultCode code_;
};

// Tries to record a new command from inside its own undo.
class ReentrantCommand : public ICommand {
 public:
  explicit ReentrantCommand(velmora::ICommandsHolder* holder) : holder_(holder) {}
  ResultCode Undo(const CommandContext&) override {
    holder_->AddCommand(std::make_shared<ReentrantCommand>(holder_));
    return 0;
  }
  ResultCode Redo(const CommandContext&) override { return 0; }

 private:
  velmora::ICommandsHolder* holder_;
};

struct StateSpy : velmora::IUndoRedoStateChangedObserver {
  void OnUndoRedoStateChanged() override { ++calls; }
  int calls = 0;
};

struct History {
  ModelFixture model;
  std::vector<std::string> journal;
  std::shared_ptr<ICommand> Command(const std::string& name, ResultCode code = 0) {
    return std::make_shared<JournalCommand>(&journal, name, code);
  }
  velmora::ICommandsHolder& holder() { return *model.holder; }
};

}  // namespace holder_test

using holder_test::History;

TEST(CommandsHolder, UndoAndRedoInOrder) {
  History h;
  h.holder().AddCommand(h.Command("A"));
  h.holder().AddCommand(h.Command("B"));
  EXPECT_EQ(h.holder().Undo(), result::kDone);
  EXPECT_EQ(h.holder().Undo(), result::kDone);
  EXPECT_EQ(h.holder().Undo(), result::kNothingToDo);
  EXPECT_EQ(h.holder().Redo(), result::kDone);
  EXPECT_EQ(h.holder().Redo(), result::kDone);
  EXPECT_EQ(h.holder().Redo(), result::kNothingToDo);
  EXPECT_EQ(h.journal, (std::vector<std::string>{"undo B", "undo A", "redo A", "redo B"}));
}

TEST(CommandsHolder, ANewCommandAfterUndoCutsTheRedoTail) {
  History h;
  h.holder().AddCommand(h.Command("A"));
  h.holder().AddCommand(h.Command("B"));
  h.holder().AddCommand(h.Command("C"));
  h.holder().Undo();
  h.holder().Undo();
  h.holder().AddCommand(h.Command("D"));
  EXPECT_EQ(h.holder().Redo(), result::kNothingToDo);
  h.journal.clear();
  h.holder().Undo();
  h.holder().Undo();
  EXPECT_EQ(h.holder().Undo(), result::kNothingToDo);
  EXPECT_EQ(h.journal, (std::vector<std::string>{"undo D", "undo A"}));
}

TEST(CommandsHolder, AGroupIsOneStepUndoneBackwardsAndRedoneForwards) {
  History h;
  h.holder().AddCommand(h.Command("before"));
  h.holder().OpenComposite();
  h.holder().AddCommand(h.Command("1"));
  h.holder().AddCommand(h.Command("2"));
  h.holder().AddCommand(h.Command("3"));
  h.holder().CloseComposite();
  h.holder().Undo();
  EXPECT_EQ(h.journal, (std::vector<std::string>{"undo 3", "undo 2", "undo 1"}));
  h.journal.clear();
  h.holder().Redo();
  EXPECT_EQ(h.journal, (std::vector<std::string>{"redo 1", "redo 2", "redo 3"}));
}

TEST(CommandsHolder, UndoClosesAGroupStillBeingCollected) {
  History h;
  h.holder().OpenComposite();
  h.holder().AddCommand(h.Command("1"));
  h.holder().AddCommand(h.Command("2"));
  EXPECT_EQ(h.holder().Undo(), result::kDone);
  EXPECT_EQ(h.journal, (std::vector<std::string>{"undo 2", "undo 1"}));
  EXPECT_EQ(h.holder().Undo(), result::kNothingToDo);
  // The group was closed: a later command is a step of its own.
  h.holder().Redo();
  h.holder().AddCommand(h.Command("3"));
  h.journal.clear();
  h.holder().Undo();
  EXPECT_EQ(h.journal, (std::vector<std::string>{"undo 3"}));
}

TEST(CommandsHolder, AnEmptyGroupLeavesTheHistoryUnchanged) {
  History h;
  auto spy = std::make_shared<holder_test::StateSpy>();
  h.holder().GetUndoRedoStateObservers().Add(spy.get(), spy);
  h.holder().OpenComposite();
  h.holder().CloseComposite();
  EXPECT_EQ(h.holder().GetUndoRedoState().ToUint16(), 0);
  EXPECT_EQ(spy->calls, 0);
  EXPECT_EQ(h.holder().Undo(), result::kNothingToDo);
}

TEST(CommandsHolder, AGroupOfOneIsStoredAsThatCommand) {
  History h;
  auto single = h.Command("only", 77);
  h.holder().OpenComposite();
  h.holder().AddCommand(single);
  h.holder().CloseComposite();
  // A composite would answer 77 only as a failure code; the command itself answers it as is.
  EXPECT_EQ(h.holder().Undo(), 77u);
}

TEST(CommandsHolder, NothingToUndoOnANewHistoryAndNobodyIsTold) {
  History h;
  auto spy = std::make_shared<holder_test::StateSpy>();
  h.holder().GetUndoRedoStateObservers().Add(spy.get(), spy);
  EXPECT_EQ(h.holder().Undo(), result::kNothingToDo);
  EXPECT_EQ(h.holder().Redo(), result::kNothingToDo);
  EXPECT_EQ(spy->calls, 0);
}

TEST(CommandsHolder, ObserversLearnEachChangeOfCanUndoOrCanRedo) {
  History h;
  auto spy = std::make_shared<holder_test::StateSpy>();
  h.holder().GetUndoRedoStateObservers().Add(spy.get(), spy);
  h.holder().AddCommand(h.Command("A"));
  EXPECT_EQ(spy->calls, 1);
  EXPECT_EQ(h.holder().GetUndoRedoState().ToUint16(), 1);
  h.holder().AddCommand(h.Command("B"));
  EXPECT_EQ(spy->calls, 1);
  h.holder().Undo();  // can redo now
  EXPECT_EQ(spy->calls, 2);
  EXPECT_EQ(h.holder().GetUndoRedoState().ToUint16(), 257);
  h.holder().Undo();  // can undo no more
  EXPECT_EQ(spy->calls, 3);
  EXPECT_EQ(h.holder().GetUndoRedoState().ToUint16(), 256);
}

TEST(CommandsHolder, AnExpiredObserverIsDroppedNeverCalled) {
  History h;
  auto gone = std::make_shared<holder_test::StateSpy>();
  auto stays = std::make_shared<holder_test::StateSpy>();
  h.holder().GetUndoRedoStateObservers().Add(gone.get(), gone);
  h.holder().GetUndoRedoStateObservers().Add(stays.get(), stays);
  std::weak_ptr<holder_test::StateSpy> watch = gone;
  gone.reset();
  ASSERT_TRUE(watch.expired());
  h.holder().AddCommand(h.Command("A"));
  EXPECT_EQ(stays->calls, 1);
  EXPECT_EQ(h.holder().GetUndoRedoStateObservers().Size(), 1u);
}

TEST(CommandsHolder, EmptyCommandsAndCommandsDuringUndoAreRefused) {
  velmora_test::ScopedLogger logger;
  History h;
  h.holder().AddCommand(nullptr);
  EXPECT_TRUE(logger->HasCritical("[CommandsHolder] Tried to add nullptr command"));
  EXPECT_EQ(h.holder().GetUndoRedoState().can_undo, 0);
  h.holder().AddCommand(std::make_shared<holder_test::ReentrantCommand>(&h.holder()));
  EXPECT_EQ(h.holder().Undo(), result::kDone);
  EXPECT_TRUE(logger->HasCritical("[CommandHolder] Don't add a new command during undo/redo!"));
  EXPECT_EQ(h.holder().GetUndoRedoState().ToUint16(), 256);
}

TEST(CommandsHolder, ReadinessFollowsTheLifeOfItsParts) {
  velmora_test::ScopedLogger logger;
  auto model = std::make_unique<ModelFixture>();
  auto holder = model->holder;
  EXPECT_TRUE(holder->IsReady());
  model->editor.reset();
  EXPECT_FALSE(holder->IsReady());
  EXPECT_TRUE(logger->HasCritical("[CommandContext] editor_internal is expired"));
  EXPECT_TRUE(logger->HasCritical("[CommandsHolder] Command context is not ready"));
  model.reset();
  EXPECT_FALSE(holder->IsReady());
  EXPECT_TRUE(logger->HasCritical("[CommandContext] scene is expired."));
}

TEST(CompositeCommand, EmptyGroupAnswers48) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  CommandContext context(model.scene, model.editor, model.measures, model.positioning);
  CompositeCommand empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Undo(context), result::kEmptyComposite);
  EXPECT_EQ(empty.Redo(context), result::kEmptyComposite);
  EXPECT_TRUE(logger->HasCritical("[CompositeCommad::Undo] The command is empty"));
  EXPECT_TRUE(logger->HasCritical("[CompositeCommad::Redo] The command is empty"));
  EXPECT_EQ(empty.first_command(), nullptr);
  EXPECT_TRUE(logger->HasCritical(
      "[CompositeCommand] No first command. You shouldn't call first_command()"));
}

TEST(CompositeCommand, RunsEveryCommandAndAnswersTheLastFailure) {
  History h;
  CommandContext context(h.model.scene, h.model.editor, h.model.measures, h.model.positioning);
  CompositeCommand group;
  group.Add(nullptr);
  group.Add(h.Command("1"));
  group.Add(h.Command("2", result::kExpired));
  group.Add(h.Command("3", result::kLimited));
  EXPECT_FALSE(group.HasOne());
  EXPECT_EQ(group.Redo(context), result::kExpired);
  EXPECT_EQ(h.journal, (std::vector<std::string>{"redo 1", "redo 2", "redo 3"}));
  h.journal.clear();
  EXPECT_EQ(group.Undo(context), result::kExpired);
  EXPECT_EQ(h.journal, (std::vector<std::string>{"undo 3", "undo 2", "undo 1"}));
}
