#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "velmora/KeyCode.h"
#include "velmora/ModifierMask.h"
#include "velmora/doubles/ExactText.h"
#include "velmora/doubles/FakeShapeRenderers.h"
#include "velmora/doubles/FakeTextRenderer.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/ScopedBoundsCheck.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/doubles/TestFonts.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/Blur.h"
#include "velmora/model/Brush.h"
#include "velmora/model/Bubble.h"
#include "velmora/model/BubblePlacement.h"
#include "velmora/model/ColorPropertyChangedCommand.h"
#include "velmora/model/FrameRectChangedCommand.h"
#include "velmora/model/HasShadowPropertyChangedCommand.h"
#include "velmora/model/IStageIterator.h"
#include "velmora/model/InternalStateChangeCommand.h"
#include "velmora/model/Line.h"
#include "velmora/model/LineWidthPropertyChangedCommand.h"
#include "velmora/model/MoveCommand.h"
#include "velmora/model/Oval.h"
#include "velmora/model/Picture.h"
#include "velmora/model/Rectangle.h"
#include "velmora/model/ResizeCommand.h"
#include "velmora/model/RotationCommand.h"
#include "velmora/model/ShapeAddCommand.h"
#include "velmora/model/ShapeRemoveCommand.h"
#include "velmora/model/Text.h"
#include "velmora/model/TextEditCommand.h"
#include "velmora/model/ZOrderCommand.h"
#include "velmora/text/FontCache.h"
#include "velmora/text/FontCollection.h"

using velmora::IManipulable;
using velmora::IShape;
using velmora::Point;
using velmora::Rect;
using velmora_test::ExactText;
namespace modifier = velmora::modifier;
namespace result = velmora::result;

namespace shape_commands_test {

enum class Edit {
  kAdd,
  kRemove,
  kMove,
  kNudge,
  kMarker,
  kColor,
  kShadow,
  kWidth,
  kRaise,
  kRotate,
  kResize,
  kType,
  kCount
};

const char* EditName(Edit edit) {
  static const char* const names[] = {"add",    "remove", "move",  "nudge",  "marker", "colour",
                                      "shadow", "width",  "raise", "rotate", "resize", "type"};
  return names[static_cast<int>(edit)];
}

// One editor's document edited the way the editing states do it: every user action changes the
// shapes or the scene and records its command inside one group, so it is one undo step.
//
// Pointer positions are whole numbers, circles come from 3-4-5 drags and pictures have a 2:1
// ratio, so every coordinate the edits produce is exactly representable and moves (stored as
// offsets) can be taken back exactly. Texts and bubbles are laid out with the editor's default
// fonts (one glyph cache per document, as per editor).
class EditedDocument {
 public:
  explicit EditedDocument(std::uint32_t seed)
      : random_(seed), font_cache_(std::make_shared<velmora::FontCache>(DefaultFonts())) {}

  // Everything an undo must restore, written exactly: the stages bottom to top with each shape's
  // identity, z position, properties, bounds and what it hands its renderer, then the frame and
  // the image size.
  std::string Snapshot() {
    const auto conversions = model_.positioning->CreateConversions();
    std::string text;
    for (auto it = model_.scene->CreateBackStageIterator(); it->HasCurrent(); it->Next()) {
      velmora::ISceneElement* element = it->GetCurrent();
      text += "z" + std::to_string(element->GetZOrder()) + " ";
      if (element == model_.back_image.get()) {
        text += "image " + ExactText(model_.back_image->GetRect()) + " turned " +
                std::to_string(model_.back_image->GetRotation().GetDegrees()) + "\n";
        continue;
      }
      element->Render(*conversions);
      text += "#" + std::to_string(element->GetId()) + " " + drawn_.at(element)() + " bounds " +
              ExactText(element->GetBounds(*conversions)) + " colour " +
              ExactText(element->GetColor()) + " width " + ExactText(element->GetLineWidth()) +
              (element->GetShadow() ? " shadow" : "") + "\n";
    }
    auto front = model_.scene->CreateFrontStageIterator();
    text += front->HasCurrent() ? "front stage in use\n" : "";
    const auto size = model_.measures->GetScaledSize();
    text += "frame " + ExactText(model_.measures->GetFrameRect()) + " size " +
            std::to_string(size.GetWidth()) + "x" + std::to_string(size.GetHeight()) + " scales " +
            ExactText(model_.measures->GetScaleX()) + "," +
            ExactText(model_.measures->GetScaleY()) + "\n";
    return text;
  }

  // Applies one random edit; false when nothing was there to edit (no step recorded).
  bool Apply(Edit edit) {
    model_.holder->OpenComposite();
    const bool done = Perform(edit);
    model_.holder->CloseComposite();
    return done;
  }

  velmora::CommandsHolder& History() { return *model_.holder; }

 private:
  bool Perform(Edit edit) {
    switch (edit) {
      case Edit::kAdd:
        return AddShape();
      case Edit::kRemove:
        return RemoveShape();
      case Edit::kMove:
        return MoveShape();
      case Edit::kNudge:
        return NudgeShape();
      case Edit::kMarker:
        return DragMarker();
      case Edit::kColor:
        return ChangeColor();
      case Edit::kShadow:
        return SwitchShadow();
      case Edit::kWidth:
        return ChangeWidth();
      case Edit::kRaise:
        return Raise();
      case Edit::kRotate:
        return Rotate();
      case Edit::kResize:
        return Resize();
      case Edit::kType:
        return Type();
      case Edit::kCount:
        break;
    }
    return false;
  }

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Coin() { return Between(0, 1) == 1; }
  Point AnyPoint() {
    return Point{static_cast<float>(Between(-60, 460)), static_cast<float>(Between(-60, 360))};
  }
  Point Near(const Point& point, int reach) {
    return Point{point.x + static_cast<float>(Between(-reach, reach)),
                 point.y + static_cast<float>(Between(-reach, reach))};
  }
  std::uint32_t AnyModifiers() {
    static const std::uint32_t choices[] = {0, modifier::kShift, modifier::kCommand,
                                            modifier::kOption,
                                            modifier::kShift | modifier::kCommand};
    return choices[Between(0, 4)];
  }
  velmora::ShapeProperties AnyProperties() {
    return velmora::ShapeProperties{static_cast<float>(1 << Between(0, 3)), AnyColor(), Coin()};
  }
  velmora::Color AnyColor() {
    return velmora::Color(Between(0, 4) / 4.0f, Between(0, 4) / 4.0f, Between(0, 4) / 4.0f);
  }

  // The shapes of the document, bottom to top, and each one's marker setters.
  std::vector<std::shared_ptr<IShape>> InScene() {
    std::vector<std::shared_ptr<IShape>> shapes;
    for (auto it = model_.scene->CreateBackStageIterator(); it->HasCurrent(); it->Next()) {
      for (const auto& made : made_) {
        if (made.get() == it->GetCurrent()) shapes.push_back(made);
      }
    }
    return shapes;
  }
  std::shared_ptr<IShape> AnyInScene(const std::function<bool(IShape&)>& wanted) {
    std::vector<std::shared_ptr<IShape>> candidates;
    for (const auto& shape : InScene()) {
      if (wanted(*shape)) candidates.push_back(shape);
    }
    if (candidates.empty()) return {};
    return candidates[static_cast<std::size_t>(
        Between(0, static_cast<int>(candidates.size()) - 1))];
  }

  template <class ShapeType, class Renderer, class... Args>
  std::shared_ptr<ShapeType> Make(Args&&... args) {
    auto renderer = std::make_shared<Renderer>();
    auto shape = std::make_shared<ShapeType>(next_id_++, std::forward<Args>(args)..., renderer);
    drawn_[shape.get()] = [renderer] { return renderer->last; };
    return shape;
  }

  static std::shared_ptr<velmora::IFontChain> DefaultFonts() {
    static velmora::FontCollection* const collection = [] {
      auto* made = new velmora::FontCollection();
      EXPECT_TRUE(made->AddFontFromFile(velmora_test::kDejaVuSans));
      EXPECT_TRUE(made->AddFontFromFile(velmora_test::kDroidSansFallback));
      return made;
    }();
    return collection->GetFontChain();
  }

  // A text as the text tool leaves it: typed at a point, one or two lines long.
  std::shared_ptr<velmora::Text> MakeText(
      const velmora::ShapeProperties& properties, const Point& anchor, int side, std::uint16_t id,
      std::shared_ptr<velmora_test::FakeTextRenderer>& renderer) {
    renderer = std::make_shared<velmora_test::FakeTextRenderer>(font_cache_);
    auto text =
        std::make_shared<velmora::Text>(id, properties, anchor, side, renderer, model_.positioning);
    for (int i = Between(1, 6); i > 0; --i) text->InsertCharacter(AnyCharacter());
    if (Coin()) text->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEnter));
    text->InsertCharacter(AnyCharacter());
    return text;
  }

  std::shared_ptr<IShape> DrawText() {
    std::shared_ptr<velmora_test::FakeTextRenderer> renderer;
    auto text = MakeText(AnyProperties(), AnyPoint(), 0, next_id_++, renderer);
    drawn_[text.get()] = [renderer] { return renderer->last; };
    return text;
  }

  // A bubble as the bubble tool builds it: the arrow dragged, then the text beside its tail.
  std::shared_ptr<IShape> DrawBubble() {
    const auto properties = AnyProperties();
    auto bubble = std::make_shared<velmora::Bubble>(next_id_++, properties);
    auto arrow_renderer = std::make_shared<velmora_test::FakeArrowRenderer>();
    auto arrow = std::make_shared<velmora::Arrow>(next_id_++, properties, arrow_renderer);
    const Point from = AnyPoint();
    velmora_test::DrawByDrag(*arrow, from, Near(from, 80), AnyModifiers());
    EXPECT_TRUE(bubble->AddArrow(arrow));
    const auto state = arrow->GetInternalState();
    Point anchor;
    int side = 0;
    velmora::PlaceAnchor(state.arrow ? state.second_point : state.first_point,
                         state.arrow ? state.first_point : state.second_point, anchor, side,
                         properties.line_width);
    std::shared_ptr<velmora_test::FakeTextRenderer> text_renderer;
    EXPECT_TRUE(bubble->AddText(MakeText(properties, anchor, side, next_id_++, text_renderer)));
    drawn_[bubble.get()] = [arrow_renderer, text_renderer] {
      return arrow_renderer->last + " with " + text_renderer->last;
    };
    return bubble;
  }

  std::uint32_t AnyCharacter() {
    // Latin, Cyrillic, Chinese, a space and a character neither font has.
    static const std::uint32_t choices[] = {'a',   'W',    'g',    ' ',    0x416,
                                            0x44B, 0x6587, 0x5B57, 0x1F600};
    return choices[Between(0, 8)];
  }

  std::shared_ptr<IShape> Draw() {
    const Point from = AnyPoint();
    const auto conversions = model_.positioning->CreateConversions();
    std::shared_ptr<IShape> shape;
    switch (Between(0, 8)) {
      case 7:
        return DrawText();
      case 8:
        return DrawBubble();
      case 0:
        shape = Make<velmora::Line, velmora_test::FakeLineRenderer>(AnyProperties());
        break;
      case 1:
        shape = Make<velmora::Arrow, velmora_test::FakeArrowRenderer>(AnyProperties());
        break;
      case 2:
        shape = Make<velmora::Rectangle, velmora_test::FakeRectangleRenderer>(AnyProperties());
        break;
      case 3: {
        // A circle on a 3-4-5 diagonal, so that its radius is a whole number too.
        auto oval = Make<velmora::Oval, velmora_test::FakeOvalRenderer>(AnyProperties());
        const float k = static_cast<float>(Between(1, 10)) * (Coin() ? 1 : -1);
        velmora_test::DrawByDrag(*oval, from, Point{from.x + 6 * k, from.y + 8 * k},
                                 modifier::kShift | (Coin() ? modifier::kCommand : 0));
        return oval;
      }
      case 4: {
        auto brush = Make<velmora::Brush, velmora_test::FakeBrushRenderer>(AnyProperties());
        const auto keys = velmora_test::HeldKeys(AnyModifiers());
        Point at = from;
        brush->Begin(at, keys);
        for (int i = Between(0, 30); i > 0; --i) brush->Drag(at = Near(at, 4), keys);
        brush->End(Near(at, 4), keys);
        shape = brush;
        break;
      }
      case 5:
        shape =
            Make<velmora::Blur, velmora_test::FakeBlurRenderer>(model_.measures->GetFrameRect());
        break;
      default: {
        const float side = static_cast<float>(Between(4, 60));
        const Point size = Coin() ? Point{2 * side, side} : Point{side, 2 * side};
        return Make<velmora::Picture, velmora_test::FakePictureRenderer>(
            Rect(from, Point{from.x + size.x, from.y + size.y}));
      }
    }
    velmora_test::DrawByDrag(*shape, from, Near(from, 80), AnyModifiers());
    (void)conversions;
    return shape;
  }

  bool AddShape() {
    auto shape = Draw();
    // What a drag left invisible is discarded, as the creation does.
    if (shape->IsDegenerate(*model_.positioning->CreateConversions())) return false;
    made_.push_back(shape);
    model_.scene->AddShape(shape);
    model_.holder->AddCommand(std::make_shared<velmora::ShapeAddCommand>(shape));
    return true;
  }

  bool RemoveShape() {
    auto shape = AnyInScene([](IShape&) { return true; });
    if (!shape) return false;
    model_.scene->RemoveShape(shape);
    model_.holder->AddCommand(std::make_shared<velmora::ShapeRemoveCommand>(shape));
    return true;
  }

  bool MoveShape() {
    auto shape = AnyInScene([](IShape& s) { return s.IsMovable() || s.IsDraggable(); });
    if (!shape) return false;
    const Point grab = AnyPoint();
    const Point to = Near(grab, 50);
    shape->BeginMove(grab);
    shape->Move(Near(grab, 20));
    shape->Move(to);
    shape->EndMove();
    model_.holder->AddCommand(
        std::make_shared<velmora::MoveCommand>(shape, Point{to.x - grab.x, to.y - grab.y}));
    return true;
  }

  bool NudgeShape() {
    auto shape = AnyInScene([](IShape& s) { return s.IsMovable() || s.IsDraggable(); });
    if (!shape) return false;
    const Point offset = Near(Point{}, 5);
    shape->MoveBy(offset);
    model_.holder->AddCommand(std::make_shared<velmora::MoveCommand>(shape, offset));
    return true;
  }

  // A bubble's markers are its arrow's.
  static std::shared_ptr<IManipulable> MarkersOwner(const std::shared_ptr<IShape>& shape) {
    if (auto bubble = std::dynamic_pointer_cast<velmora::Bubble>(shape)) return bubble->GetArrow();
    auto manipulable = std::dynamic_pointer_cast<IManipulable>(shape);
    if (manipulable && manipulable->HasInternalState()) return manipulable;
    return {};
  }

  bool DragMarker() {
    auto shape = AnyInScene([](IShape& s) {
      auto* manipulable = dynamic_cast<IManipulable*>(&s);
      return (manipulable != nullptr && manipulable->HasInternalState()) ||
             s.GetVisualKind() == 106;
    });
    if (!shape) return false;
    auto manipulable = MarkersOwner(shape);
    const auto setters = SettersOf(*shape);
    const velmora::MarkerSetter setter =
        setters[static_cast<std::size_t>(Between(0, static_cast<int>(setters.size()) - 1))];
    const velmora::InternalState before = manipulable->GetInternalState();
    manipulable->BeginMarkerMove();
    const Point at = AnyPoint();
    ((*manipulable).*setter)(at, velmora_test::HeldKeys(AnyModifiers()));
    ((*manipulable).*setter)(Near(at, 30), velmora_test::HeldKeys(AnyModifiers()));
    manipulable->EndMarkerMove();
    model_.holder->AddCommand(std::make_shared<velmora::InternalStateChangeCommand>(
        manipulable, before, manipulable->GetInternalState()));
    return true;
  }

  static std::vector<velmora::MarkerSetter> SettersOf(IShape& shape) {
    switch (shape.GetVisualKind()) {
      case 100:
      case 102:
      case 106:
        return {&IManipulable::MoveStartMarker, &IManipulable::MoveEndMarker};
      case 103:
        return {&IManipulable::MoveNMarker, &IManipulable::MoveSMarker, &IManipulable::MoveWMarker,
                &IManipulable::MoveEMarker};
      default:
        return {&IManipulable::MoveNWMarker, &IManipulable::MoveNEMarker,
                &IManipulable::MoveSWMarker, &IManipulable::MoveSEMarker};
    }
  }

  bool ChangeColor() {
    auto shape = AnyInScene([](IShape& s) { return s.HasProperties(); });
    if (!shape) return false;
    const velmora::Color old_color = shape->GetColor();
    velmora::Color new_color = AnyColor();
    while (new_color == old_color) new_color = AnyColor();
    shape->SetColor(new_color);
    model_.holder->AddCommand(
        std::make_shared<velmora::ColorPropertyChangedCommand>(shape, old_color, new_color));
    return true;
  }

  bool SwitchShadow() {
    auto shape = AnyInScene([](IShape& s) { return s.HasProperties(); });
    if (!shape) return false;
    const bool old_shadow = shape->GetShadow();
    shape->SetShadow(!old_shadow);
    model_.holder->AddCommand(
        std::make_shared<velmora::HasShadowPropertyChangedCommand>(shape, old_shadow, !old_shadow));
    return true;
  }

  bool ChangeWidth() {
    auto shape = AnyInScene([](IShape& s) { return s.HasProperties(); });
    if (!shape) return false;
    const float old_width = shape->GetLineWidth();
    float new_width = old_width;
    while (new_width == old_width) new_width = static_cast<float>(Between(1, 12));
    shape->SetLineWidth(new_width);
    model_.holder->AddCommand(
        std::make_shared<velmora::LineWidthPropertyChangedCommand>(shape, old_width, new_width));
    return true;
  }

  // Selecting a shape that raises on selection, then deselecting it.
  bool Raise() {
    auto shape = AnyInScene([](IShape& s) { return s.RaisesOnSelect(); });
    if (!shape) return false;
    const std::uint32_t old_position = shape->GetZOrder();
    model_.scene->BringToTop(shape);
    const std::uint32_t new_position = shape->GetZOrder();
    model_.scene->ClearFrontStage();
    if (old_position == new_position) return false;
    model_.holder->AddCommand(
        std::make_shared<velmora::ZOrderCommand>(shape, old_position, new_position));
    return true;
  }

  // About a whole-numbered point near the middle of the frame: turning about any other point
  // rounds, so turning back would only come close to the start.
  bool Rotate() {
    const Rect frame = model_.measures->GetFrameRect();
    const Point centre{std::floor((frame.min.x + frame.max.x) / 2),
                       std::floor((frame.min.y + frame.max.y) / 2)};
    const bool counterclockwise = Coin();
    if (counterclockwise) {
      model_.scene->RotateCounterclockwise(centre);
    } else {
      model_.scene->RotateClockwise(centre);
    }
    model_.holder->AddCommand(std::make_shared<velmora::RotationCommand>(counterclockwise, centre));
    return true;
  }

  // A stay in the text editing state: typing, deleting, moving the caret with the keys and
  // with clicks, recorded as one edit of the text when it ends, as the state records it.
  bool Type() {
    auto shape = AnyInScene([](IShape& s) { return s.IsEditable(); });
    if (!shape) return false;
    shape->BeginEdit();
    const velmora::TextBuffer before = shape->GetText();
    for (int i = Between(1, 12); i > 0; --i) {
      switch (Between(0, 5)) {
        case 0:
        case 1:
          shape->InsertCharacter(AnyCharacter());
          break;
        case 2:
          shape->KeyPressed(static_cast<std::uint32_t>(Between(2, 9)));
          break;
        case 3:
          shape->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kBackspace));
          break;
        case 4:
          shape->KeyPressed(static_cast<std::uint32_t>(Between(4, 7)));
          break;
        default: {
          Point top, bottom;
          shape->GetCaret(top, bottom);
          shape->PlaceCaret(Near(top, 30));
          break;
        }
      }
    }
    shape->EndEdit();
    const velmora::TextBuffer after = shape->GetText();
    if (after == before) return false;
    model_.holder->AddCommand(
        std::make_shared<velmora::TextEditCommand>(shape, before.text, after.text));
    return true;
  }

  bool Resize() {
    const velmora::Size before = model_.measures->GetScaledSize();
    const velmora::Size after(static_cast<std::uint32_t>(Between(50, 900)),
                              static_cast<std::uint32_t>(Between(50, 900)));
    const float scale_x = model_.measures->GetScaleX();
    const float scale_y = model_.measures->GetScaleY();
    model_.measures->SetScaledSize(after);
    model_.positioning->Fit();
    model_.holder->AddCommand(
        std::make_shared<velmora::ResizeCommand>(before, after, scale_x, scale_y));
    // A text's size in stage units follows the image scale (its pixel size is a whole, even
    // number), so the resize measures the frame again and records that as part of the step.
    const Rect frame_before = model_.measures->GetFrameRect();
    model_.scene->CheckRectChanged();
    const Rect frame_after = model_.measures->GetFrameRect();
    if (frame_after != frame_before) {
      model_.holder->AddCommand(
          std::make_shared<velmora::FrameRectChangedCommand>(frame_before, frame_after));
    }
    return true;
  }

  std::mt19937 random_;
  std::shared_ptr<velmora::FontCache> font_cache_;
  velmora_test::ModelFixture model_;
  std::uint16_t next_id_ = 1;
  std::vector<std::shared_ptr<IShape>> made_;
  std::map<const velmora::ISceneElement*, std::function<std::string()>> drawn_;
};

}  // namespace shape_commands_test

using shape_commands_test::Edit;

// Random sequences of edits: each step's undo gives the state before it and its redo the state
// after it; undoing everything gives the empty document back and redoing everything the last
// state. The seeds are fixed, so a failure can be replayed. Every union of bounds the stages
// answer from their cache is compared with a full walk.
TEST(ShapeCommands, UndoAndRedoRestoreTheExactDocument) {
  velmora_test::ScopedBoundsCheck bounds_check;
  int performed[static_cast<int>(Edit::kCount)] = {};
  int changed[static_cast<int>(Edit::kCount)] = {};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    shape_commands_test::EditedDocument document(seed);
    std::mt19937 choose(seed * 7919u);
    const std::string start = document.Snapshot();
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
      // Adds come more often early on, so that there is something to edit.
      const int pick = std::uniform_int_distribution<int>(0, i < 8 ? 2 : 13)(choose);
      const Edit edit = pick <= 2 ? Edit::kAdd : static_cast<Edit>(pick - 2);
      const std::string before = document.Snapshot();
      if (!document.Apply(edit)) continue;
      ++performed[static_cast<int>(edit)];
      ++steps;
      const std::string after = document.Snapshot();
      SCOPED_TRACE(std::string("step ") + std::to_string(i) + ": " +
                   shape_commands_test::EditName(edit));
      if (after != before) ++changed[static_cast<int>(edit)];
      ASSERT_EQ(document.History().Undo(), result::kDone);
      ASSERT_EQ(document.Snapshot(), before);
      ASSERT_EQ(document.History().Redo(), result::kDone);
      ASSERT_EQ(document.Snapshot(), after);
    }
    const std::string end = document.Snapshot();
    for (int i = 0; i < steps; ++i) ASSERT_EQ(document.History().Undo(), result::kDone);
    EXPECT_EQ(document.History().Undo(), result::kNothingToDo);
    EXPECT_EQ(document.Snapshot(), start);
    for (int i = 0; i < steps; ++i) ASSERT_EQ(document.History().Redo(), result::kDone);
    EXPECT_EQ(document.History().Redo(), result::kNothingToDo);
    EXPECT_EQ(document.Snapshot(), end);
  }
  EXPECT_GT(bounds_check.answers, 5000);
  EXPECT_EQ(bounds_check.differences, std::vector<std::string>{});
  // Every kind of edit was exercised and changed the document, not skipped for want of a shape.
  for (int kind = 0; kind < static_cast<int>(Edit::kCount); ++kind) {
    EXPECT_GT(changed[kind], 10) << shape_commands_test::EditName(static_cast<Edit>(kind));
    EXPECT_GT(changed[kind] * 10, performed[kind] * 8)
        << shape_commands_test::EditName(static_cast<Edit>(kind));
  }
}
