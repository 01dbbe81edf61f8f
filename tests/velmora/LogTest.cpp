/*
 * Checks the engine's logging by installing a recording logger, sending messages and reading back
 * what it kept. The installed logger is shared by the whole process, so each test that sets one
 * also resets it. The number and rectangle formatting needs no logger.
 */
#include <gtest/gtest.h>

#include "velmora/Log.h"
#include "velmora/LogText.h"
#include "velmora/doubles/RecordingLogger.h"

using velmora_test::RecordingLogger;

TEST(EngineLog, MessagesWithoutALoggerDisappear) {
  velmora::ResetLogger();
  velmora::LogCritical("[Nobody] listens");
  velmora::LogInformation("[Nobody] listens");
  // Installed after the messages were sent: an empty list shows that they were dropped, not stored
  // for a later logger.
  auto logger = std::make_shared<RecordingLogger>();
  velmora::SetLogger(logger);
  EXPECT_TRUE(logger->critical.empty());
  velmora::ResetLogger();
}

TEST(EngineLog, LevelsReachTheirOperationAndResetStopsDelivery) {
  auto logger = std::make_shared<RecordingLogger>();
  velmora::SetLogger(logger);
  velmora::LogCritical("[A] failure");
  velmora::LogInformation("[A] trace");
  velmora::ResetLogger();
  velmora::LogCritical("[A] lost");
  EXPECT_EQ(logger->critical, std::vector<std::string>{"[A] failure"});
  EXPECT_EQ(logger->information, std::vector<std::string>{"[A] trace"});
}

TEST(EngineLog, ReplacingTheLoggerReleasesThePreviousOne) {
  auto first = std::make_shared<RecordingLogger>();
  velmora::SetLogger(first);
  std::weak_ptr<RecordingLogger> watch = first;
  // Leaves the engine as the sole owner, so the weak pointer expires only if SetLogger lets the
  // old logger go.
  first.reset();
  velmora::SetLogger(std::make_shared<RecordingLogger>());
  EXPECT_TRUE(watch.expired());
  velmora::ResetLogger();
}

TEST(EngineLog, ImmediateWritesToStandardOutputWhateverTheLogger) {
  velmora::ResetLogger();
  testing::internal::CaptureStdout();
  velmora::LogImmediate("now");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[IMMEDIATE!]now\n");
}

TEST(EngineLog, NumbersAndRectanglesAsMessagesWriteThem) {
  EXPECT_EQ(velmora::FloatToLogText(1.0f), "1");
  EXPECT_EQ(velmora::FloatToLogText(0.5f), "0.5");
  EXPECT_EQ(velmora::FloatToLogText(4.0f / 3.0f), "1.33333");
  EXPECT_EQ(velmora::RectToLogText(velmora::Rect(0, -1.5f, 400, 300)), "(0, -1.5 -- 400, 300)");
}
