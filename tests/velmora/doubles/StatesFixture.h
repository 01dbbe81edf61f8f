#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmora/ScreenPoint.h"
#include "velmora/doubles/EditorFixture.h"
#include "velmora/doubles/FakeVisualRenderersFactory.h"
#include "velmora/doubles/MemoryImage.h"
#include "velmora/doubles/TextFixture.h"
#include "velmora/editing/states/CreationStatesSwitcher.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/VisualsFactory.h"

namespace velmora_test {

// An editor with the real editing states, creation switcher and visuals factory over fake
// renderers and made-up glyphs: everything but GL. The hit buffer is the fake renderer's table,
// which Hit fills for an element where a test clicks. The background image is 400 x 300 in a
// 1000 x 1000 window, so that the frame (and the view) stay put while shapes are drawn within
// it; the tool starts as given.
struct StatesFixture {
  explicit StatesFixture(velmora::Tool tool = velmora::Tool::kRectangle);

  // The window pixel showing a stage point, and the stage point under a window pixel.
  velmora::ScreenPoint View(const velmora::Point& stage) const;
  velmora::Point Stage(const velmora::ScreenPoint& view) const;
  // The pixel now shows the element in the hit buffer.
  void Hit(const velmora::ScreenPoint& pixel, const velmora::ISceneElement& element);
  // A drag as the host sends it: start, one step halfway, end.
  void DragFromTo(const velmora::ScreenPoint& from, const velmora::ScreenPoint& to);
  // The editor's current state, and whether it is of a kind.
  std::shared_ptr<velmora::IEditorState> Current() const;
  template <class State>
  bool CurrentIs() const {
    return std::dynamic_pointer_cast<State>(Current()) != nullptr;
  }
  // The shapes of the document, bottom to top (the back stage without the background image).
  std::vector<velmora::ISceneElement*> Document() const;
  std::vector<velmora::ISceneElement*> FrontStage() const;
  void Type(const std::string& utf8);
  // The box of a rectangle, from its corner markers' points; empty for another element.
  static velmora::Rect Box(const velmora::ISceneElement* element);

  FakeFonts fonts;
  std::shared_ptr<FakeVisualRenderersFactory> renderers =
      std::make_shared<FakeVisualRenderersFactory>(fonts.cache);
  std::shared_ptr<velmora::VisualsFactory> visuals;
  std::shared_ptr<velmora::CreationStatesSwitcher> switcher;
  MemoryImage image{400, 300, [](std::uint32_t, std::uint32_t) { return 0xffffffffu; }};
  std::unique_ptr<EditorFixture> editor_fixture;
  // Shorthands into editor_fixture.
  velmora::Editor* editor = nullptr;
  velmora::EditorContext* context = nullptr;
};

}  // namespace velmora_test
