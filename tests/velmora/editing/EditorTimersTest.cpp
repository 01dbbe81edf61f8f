#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "velmora/doubles/EditorFixture.h"
#include "velmora/doubles/RecordingEventsHandler.h"
#include "velmora/editing/EditorEventsCollector.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/editing/IStatesSwitcher.h"

using velmora::EditorContext;
using velmora::EditorEventsCollector;
using velmora::IStatesSwitcher;
using velmora_test::ManualTimer;
using velmora_test::RecordingEventsHandler;
namespace result = velmora::result;

namespace editor_timers_test {

void CountTick(void* counter) { ++*static_cast<int*>(counter); }

// A host that makes no timers.
class TimerlessHost : public RecordingEventsHandler {
 public:
  std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t, velmora::TimerCallback,
                                               void*) override {
    return {};
  }
};

struct Door {
  std::shared_ptr<RecordingEventsHandler> host = std::make_shared<RecordingEventsHandler>();
  std::shared_ptr<EditorEventsCollector> door =
      std::make_shared<EditorEventsCollector>(std::make_shared<velmora::EventsCollector>(host));

  std::shared_ptr<ManualTimer> HostTimer(std::size_t index) {
    return host->timers.at(index).lock();
  }
};

}  // namespace editor_timers_test

using editor_timers_test::CountTick;
using editor_timers_test::Door;

TEST(EditorTimers, ReleasingTheEditorCancelsItsTimersAtOnce) {
  velmora_test::EditorFixture f;
  int ticks = 0;
  std::shared_ptr<velmora::ITimer> engine_timer;
  // Like the text edit state, which hands the context to the caret's blink timer.
  f.primary->on_input = [&](const std::string&, EditorContext& context, IStatesSwitcher*) {
    engine_timer = context.events_collector->CreateTimer(600, &CountTick, &ticks);
    engine_timer->Start();
    return result::kDone;
  };
  f.editor->Click({5, 5});
  // The host keeps its timer object, as a host may.
  auto host_timer = f.host->timers.at(0).lock();
  ASSERT_TRUE(host_timer);
  EXPECT_EQ(host_timer->interval_ms, 600u);
  host_timer->Tick();
  ASSERT_EQ(ticks, 1);

  f.editor.reset();

  EXPECT_FALSE(host_timer->running);
  host_timer->Tick();
  // A part that outlives the editor (a caret still held somewhere) cannot start it again.
  engine_timer->Restart();
  engine_timer->Start();
  host_timer->Tick();
  EXPECT_EQ(ticks, 1);
}

TEST(EditorTimers, TimersTickThroughTheirGuardUntilCancelled) {
  Door d;
  int first = 0;
  int second = 0;
  auto one = d.door->CreateTimer(150, &CountTick, &first);
  auto two = d.door->CreateTimer(600, &CountTick, &second);
  auto host_one = d.HostTimer(0);
  auto host_two = d.HostTimer(1);
  EXPECT_EQ(host_two->interval_ms, 600u);
  one->Start();
  two->Start();
  host_one->Tick();
  host_two->Tick();
  host_two->Tick();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  two->Stop();
  host_two->Tick();
  EXPECT_EQ(second, 2);

  d.door->CancelTimers();
  EXPECT_FALSE(host_one->running);
  host_one->Tick();
  one->Start();
  host_one->Tick();
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(d.door->CreateTimer(150, &CountTick, &first));
}

TEST(EditorTimers, ATimerThatGoesStopsItsHostTimer) {
  Door d;
  int ticks = 0;
  auto timer = d.door->CreateTimer(150, &CountTick, &ticks);
  timer->Start();
  auto host_timer = d.HostTimer(0);
  timer.reset();
  EXPECT_FALSE(host_timer->running);
  host_timer->Tick();
  EXPECT_EQ(ticks, 0);
}

TEST(EditorTimers, NoHostTimerGivesNoTimer) {
  auto host = std::make_shared<editor_timers_test::TimerlessHost>();
  EditorEventsCollector door(std::make_shared<velmora::EventsCollector>(host));
  int ticks = 0;
  EXPECT_FALSE(door.CreateTimer(150, &CountTick, &ticks));
}

TEST(EditorTimers, EverythingElsePassesThroughToTheSharedCollector) {
  Door d;
  velmora::IEventsCollector& door = *d.door;
  door.BeginBatch();
  door.OnMeasuresChanged();
  door.EditorPropertiesChanged();
  door.RedimSizesChanged();  // inside a batch: at once
  EXPECT_EQ(d.host->calls, (std::vector<std::string>{"SyncRedimValues"}));
  door.EndBatch();
  door.OnUndoRedoStateChanged();
  door.EditorToolChanged();
  door.RedimVisibleRectChanged();
  door.Rerender();
  door.StartCapturingText();
  door.StopCapturingText();
  door.RedimFinished();
  EXPECT_TRUE(door.ActivateGLContext());
  EXPECT_TRUE(door.IsReady());
  EXPECT_EQ(d.host->calls,
            (std::vector<std::string>{"SyncRedimValues", "SyncEditorProperties", "SyncMeasures",
                                      "UndoRedoStateChanged", "HighlightCurrentTool",
                                      "SyncRedimPosition", "Rerender", "StartCapturingText",
                                      "StopCapturingText", "RedimFinished", "ActivateGLContext"}));
}
