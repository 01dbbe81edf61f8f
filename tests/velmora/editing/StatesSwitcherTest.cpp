#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/doubles/RecordingState.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/StatesSwitcher.h"

using velmora::EditorContext;
using velmora::StatesSwitcher;
using velmora_test::RecordingState;
using Journal = std::vector<std::string>;

namespace states_switcher_test {

// A switcher with the primary state at the bottom and three more states sharing one journal.
struct Stack {
  Stack() {
    switcher.Init(primary);
    journal->clear();
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<RecordingState> primary = std::make_shared<RecordingState>("primary", journal);
  std::shared_ptr<RecordingState> selected = std::make_shared<RecordingState>("selected", journal);
  std::shared_ptr<RecordingState> move = std::make_shared<RecordingState>("move", journal);
  std::shared_ptr<RecordingState> text = std::make_shared<RecordingState>("text", journal);
  EditorContext context;
  StatesSwitcher switcher;
};

}  // namespace states_switcher_test

using states_switcher_test::Stack;

TEST(StatesSwitcher, InitMakesTheStateCurrentWithoutEnteringIt) {
  Stack s;
  EXPECT_EQ(s.switcher.GetCurrentState(), s.primary);
  EXPECT_TRUE(s.journal->empty());
}

TEST(StatesSwitcher, PushSuspendsTheCurrentStateAndPopRestoresItWithTheSameVerdict) {
  Stack s;
  s.switcher.PushState(s.selected, s.context);
  s.switcher.PushState(s.move, s.context);
  EXPECT_EQ(s.switcher.GetCurrentState(), s.move);
  s.switcher.PopState(true, s.context);
  EXPECT_EQ(s.switcher.GetCurrentState(), s.selected);
  s.switcher.PopState(false, s.context);
  EXPECT_EQ(s.switcher.GetCurrentState(), s.primary);
  EXPECT_EQ(*s.journal,
            (Journal{"primary Suspend", "selected Enter", "selected Suspend", "move Enter",
                     "move Exit 1", "selected Restore 1", "selected Exit 0", "primary Restore 0"}));
}

TEST(StatesSwitcher, CancelToPrimaryExitsOnlyTheCurrentStateAndRestoresTheOthersDownToTheBottom) {
  Stack s;
  s.switcher.PushState(s.selected, s.context);
  s.switcher.PushState(s.move, s.context);
  s.journal->clear();

  s.switcher.CancelToPrimary(s.context);

  EXPECT_EQ(*s.journal, (Journal{"move Exit 0", "selected Restore 0", "primary Restore 0"}));
  EXPECT_EQ(s.switcher.GetCurrentState(), s.primary);
  // The stack is empty: the primary state cannot be popped.
  velmora_test::ScopedLogger log;
  s.switcher.PopState(true, s.context);
  EXPECT_EQ(log->critical, (std::vector<std::string>{"[StatesSwitcher] Popping from empty stack"}));
}

TEST(StatesSwitcher, AnExitCallbackRunsAfterTheStatesOwnExitAndOnlyForTheStayItWasGivenFor) {
  Stack s;
  std::vector<bool> verdicts;
  s.switcher.PushState(
      s.text,
      [&](bool committed, EditorContext& context) {
        EXPECT_EQ(&context, &s.context);
        s.journal->push_back("callback");
        verdicts.push_back(committed);
      },
      s.context);
  s.switcher.PopState(true, s.context);
  EXPECT_EQ(*s.journal, (Journal{"primary Suspend", "text Enter", "text Exit 1", "callback",
                                 "primary Restore 1"}));
  EXPECT_EQ(verdicts, (std::vector<bool>{true}));

  // Pushed again without a callback: the old one stays silent.
  s.switcher.PushState(s.text, s.context);
  s.switcher.PopState(false, s.context);
  EXPECT_EQ(verdicts, (std::vector<bool>{true}));
}

TEST(StatesSwitcher, ACancelledStateStillHearsItsCallbackWithFalse) {
  Stack s;
  std::vector<bool> verdicts;
  s.switcher.PushState(s.selected, s.context);
  s.switcher.PushState(
      s.move, [&](bool committed, EditorContext&) { verdicts.push_back(committed); }, s.context);
  s.switcher.CancelToPrimary(s.context);
  EXPECT_EQ(verdicts, (std::vector<bool>{false}));
}

TEST(StatesSwitcher, RefusedRequestsAreLoggedAndLeaveTheStackAsItWas) {
  Stack s;
  s.switcher.PushState(s.selected, s.context);
  s.journal->clear();
  velmora_test::ScopedLogger log;

  s.switcher.PushState(nullptr, s.context);
  s.switcher.PushState(
      nullptr, [](bool, EditorContext&) {}, s.context);
  EXPECT_EQ(s.switcher.GetCurrentState(), s.selected);
  s.switcher.PopState(true, s.context);  // to the primary state: allowed
  s.switcher.CancelToPrimary(s.context);
  s.switcher.PopState(true, s.context);

  EXPECT_EQ(log->critical, (std::vector<std::string>{"[StatesSwitcher::PushState] state is nullptr",
                                                     "[StatesSwitcher::PushState] state is nullptr",
                                                     "[StatesSwitcher] Cancelling from primary",
                                                     "[StatesSwitcher] Popping from empty stack"}));
  EXPECT_EQ(*s.journal, (Journal{"selected Exit 1", "primary Restore 1"}));
  EXPECT_EQ(s.switcher.GetCurrentState(), s.primary);
}

TEST(StatesSwitcher, WithoutAnInitialStateThereIsNoCurrentState) {
  velmora_test::ScopedLogger log;
  StatesSwitcher switcher;
  switcher.Init(nullptr);
  EXPECT_FALSE(switcher.HasCurrentState());
  EXPECT_EQ(log->critical,
            (std::vector<std::string>{"[StatesSwitcher::Init] initial_state is nullptr",
                                      "[StatesSwitcher] current_state_ is nullptr"}));
}
