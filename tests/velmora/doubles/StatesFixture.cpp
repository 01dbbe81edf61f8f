/*
 * Wires real editing states into an editor fixture and gives tests short ways to drive and inspect
 * it. The constructor hands over a callback that fills the editor's context and keeps the visuals
 * factory and switcher in the fixture; only then can the background image be made and the
 * shorthand pointers set. Input helpers go through the editor, as host input would, while the list
 * helpers read the scene directly through its stage iterators.
 */
#include "velmora/doubles/StatesFixture.h"

#include "velmora/editing/states/CreationStateDrag.h"
#include "velmora/editing/states/CropState.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/ResizeState.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/editing/states/SelectedStateMarkerMove.h"
#include "velmora/editing/states/SelectedStateShapeMove.h"
#include "velmora/editing/states/TextEditState.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/model/Rectangle.h"

namespace velmora_test {

namespace {

// Drains an iterator into a list in its own order. A null iterator gives an empty list, and the
// pointers returned are not owned.
std::vector<velmora::ISceneElement*> StatesFixtureList(
    std::unique_ptr<velmora::IStageIterator> iterator) {
  std::vector<velmora::ISceneElement*> elements;
  for (; iterator && iterator->HasCurrent(); iterator->Next()) {
    elements.push_back(iterator->GetCurrent());
  }
  return elements;
}

}  // namespace

StatesFixture::StatesFixture(velmora::Tool tool) {
  EditorFixture::Options options;
  // The context receives the same visuals and switcher objects that the fixture keeps, so tests
  // can inspect what the editor uses.
  options.adjust = [this, tool](velmora::EditorContext& context) {
    visuals = std::make_shared<velmora::VisualsFactory>(renderers, context.events_collector,
                                                        context.timer_intervals);
    switcher = std::make_shared<velmora::CreationStatesSwitcher>(tool, visuals);
    context.visuals_factory = visuals;
    context.creation_states_factory = switcher;
    context.primary_state = std::make_shared<velmora::PrimaryState>();
    context.selected_state = std::make_shared<velmora::SelectedState>();
    context.selected_state_marker_move = std::make_shared<velmora::SelectedStateMarkerMove>();
    context.selected_state_shape_move = std::make_shared<velmora::SelectedStateShapeMove>();
    context.creation_state_drag = std::make_shared<velmora::CreationStateDrag>();
    context.text_edit_state = std::make_shared<velmora::TextEditState>();
    context.crop_state = std::make_shared<velmora::CropState>();
    context.resize_state = std::make_shared<velmora::ResizeState>();
  };
  editor_fixture = std::make_unique<EditorFixture>(options);
  editor = editor_fixture->editor.get();
  context = &editor_fixture->Context();
  // This has to follow the editor fixture's construction, as the scene and visuals are taken from
  // it and its callback. The scene gets a visual made from the address of the image member, which
  // is declared before editor_fixture and so is destroyed after it.
  editor_fixture->scene->SetBackgroundImage(visuals->CreateBackImage(&image));
}

// Takes fresh conversions at each call, so the answer follows the current positioning; a pixel
// worked out earlier may be stale once the view changes.
velmora::ScreenPoint StatesFixture::View(const velmora::Point& stage) const {
  return editor_fixture->positioning->CreateConversions()->StagePointToView(stage);
}

velmora::Point StatesFixture::Stage(const velmora::ScreenPoint& view) const {
  return editor_fixture->positioning->CreateConversions()->ViewPointToStage(view);
}

void StatesFixture::Hit(const velmora::ScreenPoint& pixel, const velmora::ISceneElement& element) {
  editor_fixture->renderer->SetHit(
      pixel.x, pixel.y,
      FakeRenderer::HitKey{element.GetHitKind(), element.GetId(), element.GetSubId()});
}

void StatesFixture::DragFromTo(const velmora::ScreenPoint& from, const velmora::ScreenPoint& to) {
  editor->BeginDrag(from);
  editor->Drag(velmora::ScreenPoint{(from.x + to.x) / 2, (from.y + to.y) / 2});
  editor->EndDrag(to);
}

std::shared_ptr<velmora::IEditorState> StatesFixture::Current() const {
  return editor->GetCurrentState();
}

std::vector<velmora::ISceneElement*> StatesFixture::Document() const {
  std::vector<velmora::ISceneElement*> shapes;
  for (auto* element : StatesFixtureList(editor_fixture->scene->CreateBackStageIterator())) {
    // Elements of kind kNone cannot be hit and are left out, which is how the background image
    // drops away.
    if (element->GetHitKind() != velmora::hit_kind::kNone) shapes.push_back(element);
  }
  return shapes;
}

std::vector<velmora::ISceneElement*> StatesFixture::FrontStage() const {
  return StatesFixtureList(editor_fixture->scene->CreateFrontStageIterator());
}

void StatesFixture::Type(const std::string& utf8) {
  // One call per code point, not per byte: a two-byte letter such as é is typed once.
  for (const std::uint32_t code : Utf32(utf8)) editor->TextTyped(code);
}

velmora::Rect StatesFixture::Box(const velmora::ISceneElement* element) {
  // The cast also gives null for a null element, so a missing shape yields the empty box too.
  const auto* rectangle = dynamic_cast<const velmora::Rectangle*>(element);
  if (rectangle == nullptr) return velmora::Rect();
  return velmora::Rect::Normalized(rectangle->GetSWMarkerPosition(),
                                   rectangle->GetNEMarkerPosition());
}

}  // namespace velmora_test
