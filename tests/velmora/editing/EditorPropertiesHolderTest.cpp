#include <gtest/gtest.h>

#include <memory>

#include "velmora/editing/EditorPropertiesHolder.h"
#include "velmora/editing/IEditorPropertiesChangedObserverHelper.h"

using velmora::Color;
using velmora::EditorProperties;
using velmora::EditorPropertiesHolder;
using velmora::LineWidth;

namespace properties_holder_test {
struct Listener : velmora::IEditorPropertiesChangedObserverHelper {
  void OnEditorPropertiesChanged() override { ++calls; }
  int calls = 0;
};
}  // namespace properties_holder_test

using properties_holder_test::Listener;

TEST(EditorPropertiesHolder, SingleSettersStoreQuietly) {
  EditorProperties initial;
  initial.line_width = LineWidth(4);
  initial.shadow = true;
  EditorPropertiesHolder holder(initial);
  auto listener = std::make_shared<Listener>();
  holder.GetObservers().Add(listener.get(), listener);
  holder.SetColor(Color(0, 1, 0));
  const EditorProperties now = holder.GetProperties();
  EXPECT_EQ(now.color, Color(0, 1, 0));
  EXPECT_EQ(now.line_width.GetValue(), 4);
  EXPECT_TRUE(now.shadow);
  holder.SetShadow(false);
  holder.SetLineWidth(LineWidth(9));
  EXPECT_EQ(holder.GetLineWidth(), 8);
  EXPECT_FALSE(holder.GetProperties().shadow);
  EXPECT_EQ(listener->calls, 0);
  EXPECT_TRUE(holder.IsReady());
}

TEST(EditorPropertiesHolder, SetPropertiesTellsTheLiveObserversOnly) {
  EditorPropertiesHolder holder{EditorProperties{}};
  auto gone = std::make_shared<Listener>();
  auto stays = std::make_shared<Listener>();
  holder.GetObservers().Add(gone.get(), gone);
  holder.GetObservers().Add(stays.get(), stays);
  gone.reset();
  EditorProperties next;
  next.color = Color(1, 0, 0);
  holder.SetProperties(next);
  EXPECT_EQ(stays->calls, 1);
  EXPECT_EQ(holder.GetObservers().Size(), 1u);
  EXPECT_EQ(holder.GetProperties(), next);
}
