#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/editing/EventsCollector.h"

using testing::InSequence;
using testing::Return;
using testing::StrictMock;
using velmora::EventsCollector;

namespace events_collector_test {

class MockEventsHandler : public velmora::IEventsHandler {
 public:
  MOCK_METHOD(void, Rerender, (), (override));
  MOCK_METHOD(void, SyncEditorProperties, (), (override));
  MOCK_METHOD(void, HighlightCurrentTool, (), (override));
  MOCK_METHOD(void, SyncMeasures, (), (override));
  MOCK_METHOD(void, UndoRedoStateChanged, (), (override));
  MOCK_METHOD(bool, ActivateGLContext, (), (override));
  MOCK_METHOD(void, SyncRedimValues, (), (override));
  MOCK_METHOD(void, SyncRedimPosition, (), (override));
  MOCK_METHOD(void, RedimFinished, (), (override));
  MOCK_METHOD(std::shared_ptr<velmora::ITimer>, CreateTimer,
              (std::uint32_t, velmora::TimerCallback, void*), (override));
  MOCK_METHOD(void, StartCapturingText, (), (override));
  MOCK_METHOD(void, StopCapturingText, (), (override));
};

struct Collector {
  std::shared_ptr<StrictMock<MockEventsHandler>> host =
      std::make_shared<StrictMock<MockEventsHandler>>();
  EventsCollector collector{host};
  // The collector is reached through the observer interfaces it implements.
  velmora::IEditorPropertiesChangedObserver& properties() { return collector; }
  velmora::IMeasuresChangedObserver& measures() { return collector; }
  velmora::IUndoRedoStateChangedObserver& undo_redo() { return collector; }
  velmora::IEditorToolChangedObserver& tool() { return collector; }
  velmora::IRedimVisibleRectChangedObserver& redim_rect() { return collector; }
  velmora::IRedimSizesChangedObserver& redim_sizes() { return collector; }
};

void Tick(void*) {}

}  // namespace events_collector_test

using events_collector_test::Collector;

TEST(EventsCollector, ABatchSendsEachDueRefreshOnceInAFixedOrder) {
  Collector c;
  {
    InSequence order;
    EXPECT_CALL(*c.host, SyncEditorProperties());
    EXPECT_CALL(*c.host, UndoRedoStateChanged());
    EXPECT_CALL(*c.host, SyncMeasures());
    EXPECT_CALL(*c.host, HighlightCurrentTool());
    EXPECT_CALL(*c.host, SyncRedimPosition());
  }
  c.collector.BeginBatch();
  c.measures().OnMeasuresChanged();
  c.tool().EditorToolChanged();
  c.measures().OnMeasuresChanged();
  c.redim_rect().RedimVisibleRectChanged();
  c.properties().EditorPropertiesChanged();
  c.undo_redo().OnUndoRedoStateChanged();
  c.measures().OnMeasuresChanged();
  c.collector.BeginBatch();  // batches do not nest
  c.collector.EndBatch();
  testing::Mock::VerifyAndClearExpectations(c.host.get());
  c.collector.EndBatch();  // nothing left to send
}

TEST(EventsCollector, OutsideABatchNotificationsPassAtOnce) {
  Collector c;
  EXPECT_CALL(*c.host, SyncMeasures());
  EXPECT_CALL(*c.host, SyncEditorProperties());
  EXPECT_CALL(*c.host, UndoRedoStateChanged());
  EXPECT_CALL(*c.host, HighlightCurrentTool());
  EXPECT_CALL(*c.host, SyncRedimPosition());
  c.measures().OnMeasuresChanged();
  c.properties().EditorPropertiesChanged();
  c.undo_redo().OnUndoRedoStateChanged();
  c.tool().EditorToolChanged();
  c.redim_rect().RedimVisibleRectChanged();
}

TEST(EventsCollector, RedimSizesGoAtOnceInsideABatchAndWaitOutsideIt) {
  Collector c;
  EXPECT_CALL(*c.host, SyncRedimValues()).Times(1);
  c.collector.BeginBatch();
  c.redim_sizes().RedimSizesChanged();
  c.collector.EndBatch();
  c.redim_sizes().RedimSizesChanged();  // waits
  testing::Mock::VerifyAndClearExpectations(c.host.get());
  EXPECT_CALL(*c.host, SyncRedimValues()).Times(1);
  c.collector.BeginBatch();
  c.collector.EndBatch();
}

TEST(EventsCollector, ImmediateRequestsPassStraightThroughEvenInABatch) {
  Collector c;
  auto timer = std::shared_ptr<velmora::ITimer>();
  int context = 0;
  EXPECT_CALL(*c.host, Rerender());
  EXPECT_CALL(*c.host, ActivateGLContext()).WillOnce(Return(true));
  EXPECT_CALL(*c.host, StartCapturingText());
  EXPECT_CALL(*c.host, StopCapturingText());
  EXPECT_CALL(*c.host, RedimFinished());
  EXPECT_CALL(*c.host, CreateTimer(150u, &events_collector_test::Tick, &context))
      .WillOnce(Return(timer));
  c.collector.BeginBatch();
  c.collector.Rerender();
  EXPECT_TRUE(c.collector.ActivateGLContext());
  c.collector.StartCapturingText();
  c.collector.StopCapturingText();
  c.collector.RedimFinished();
  c.collector.CreateTimer(150, &events_collector_test::Tick, &context);
}

TEST(EventsCollector, WithoutAHostEverythingIsDroppedAndItIsNotReady) {
  velmora_test::ScopedLogger logger;
  EventsCollector collector(nullptr);
  EXPECT_FALSE(collector.IsReady());
  EXPECT_TRUE(logger->HasCritical("[EventsCollector] external_handler is nullptr"));
  EXPECT_FALSE(collector.ActivateGLContext());
  EXPECT_EQ(collector.CreateTimer(10, &events_collector_test::Tick, nullptr), nullptr);
  collector.BeginBatch();
  static_cast<velmora::IMeasuresChangedObserver&>(collector).OnMeasuresChanged();
  collector.EndBatch();
  collector.Rerender();
}
