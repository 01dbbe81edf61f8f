#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/ColorPropertyChangedCommand.h"
#include "velmora/model/FrameRectChangedCommand.h"
#include "velmora/model/HasShadowPropertyChangedCommand.h"
#include "velmora/model/InternalStateChangeCommand.h"
#include "velmora/model/LineWidthPropertyChangedCommand.h"
#include "velmora/model/MoveCommand.h"
#include "velmora/model/ResizeCommand.h"
#include "velmora/model/RotationCommand.h"
#include "velmora/model/SceneAutoRecountModeCommand.h"
#include "velmora/model/ShapeAddCommand.h"
#include "velmora/model/ShapeRemoveCommand.h"
#include "velmora/model/TextEditCommand.h"
#include "velmora/model/ZOrderCommand.h"

using velmora::CommandContext;
using velmora::Point;
using velmora::Rect;
using velmora::Size;
using velmora_test::FakeShape;
using velmora_test::ModelFixture;
namespace result = velmora::result;

namespace commands_test {
CommandContext ContextOf(const ModelFixture& model) {
  return CommandContext(model.scene, model.editor, model.measures, model.positioning);
}
}  // namespace commands_test

using commands_test::ContextOf;

// Undoing a z-order change of a command made without an element used to dereference null.
TEST(ZOrderCommand, MissingElementAnswers32) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  velmora::ZOrderCommand command(nullptr, 2, 5);
  EXPECT_EQ(command.Undo(ContextOf(model)), result::kExpired);
  EXPECT_EQ(command.Redo(ContextOf(model)), result::kExpired);
  EXPECT_EQ(model.editor->resets, 0);
  EXPECT_FALSE(logger->critical.empty());
}

TEST(ZOrderCommand, RestoresThePositionAfterLeavingTheEditingState) {
  ModelFixture model;
  auto lower = FakeShape::Make(1, Rect(0, 0, 1, 1));
  auto upper = FakeShape::Make(2, Rect(0, 0, 1, 1));
  model.scene->AddShape(lower);
  model.scene->AddShape(upper);
  const std::uint32_t old_position = lower->GetZOrder();
  model.scene->BringToTop(lower);
  model.scene->ClearFrontStage();
  model.holder->AddCommand(
      std::make_shared<velmora::ZOrderCommand>(lower, old_position, lower->GetZOrder()));
  const std::uint32_t new_position = lower->GetZOrder();
  EXPECT_EQ(model.holder->Undo(), result::kDone);
  EXPECT_EQ(lower->GetZOrder(), old_position);
  EXPECT_EQ(model.editor->resets, 1);
  auto it = model.scene->CreateBackStageIterator();
  it->Next();
  EXPECT_EQ(it->GetCurrent(), lower.get());
  EXPECT_EQ(model.holder->Redo(), result::kDone);
  EXPECT_EQ(lower->GetZOrder(), new_position);
}

TEST(ShapeAddCommand, UndoLeavesTheEditingStateBeforeTheShapeLeaves) {
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  model.scene->AddShape(shape);
  model.holder->AddCommand(std::make_shared<velmora::ShapeAddCommand>(shape));
  model.scene->BringToTop(shape);  // selected
  EXPECT_EQ(model.holder->Undo(), result::kDone);
  EXPECT_EQ(model.editor->resets, 1);
  EXPECT_EQ(model.scene->FindElement(1, 1), nullptr);
  EXPECT_EQ(model.holder->Redo(), result::kDone);
  EXPECT_EQ(model.scene->FindElement(1, 1), shape);
}

TEST(ShapeAddCommand, ExpiredPartsAnswer32) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  velmora::ShapeAddCommand empty(nullptr);
  EXPECT_EQ(empty.Undo(ContextOf(model)), result::kExpired);
  EXPECT_TRUE(logger->HasCritical("[ShapeAddCommand] scene_element_ is nullptr"));
  velmora::ShapeAddCommand command(FakeShape::Make(1, Rect(0, 0, 1, 1)));
  const CommandContext without_editor(model.scene, nullptr, model.measures, model.positioning);
  EXPECT_EQ(command.Redo(without_editor), result::kExpired);
  EXPECT_TRUE(logger->HasCritical("[ShapeAddCommand] editor is nullptr"));
  const CommandContext without_scene(nullptr, model.editor, model.measures, model.positioning);
  EXPECT_EQ(command.Redo(without_scene), result::kExpired);
  EXPECT_TRUE(logger->HasCritical("[ShapeAddCommand] scene is nullptr"));
}

TEST(ShapeRemoveCommand, UndoPutsTheShapeBack) {
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  model.scene->AddShape(shape);
  model.scene->RemoveShape(shape);
  model.holder->AddCommand(std::make_shared<velmora::ShapeRemoveCommand>(shape));
  EXPECT_EQ(model.holder->Undo(), result::kDone);
  EXPECT_EQ(model.scene->FindElement(1, 1), shape);
  EXPECT_EQ(model.holder->Redo(), result::kDone);
  EXPECT_EQ(model.scene->FindElement(1, 1), nullptr);
}

// Taking out a shape the scene does not hold used to answer 0 although nothing happened.
TEST(ShapePresence, TakingOutAShapeTheSceneDoesNotHoldIsAFailure) {
  struct Case {
    const char* name;
    std::function<velmora::ResultCode(const std::shared_ptr<FakeShape>&, const CommandContext&)>
        run;
  };
  const Case cases[] = {
      {"undo of an add",
       [](const auto& shape, const auto& context) {
         return velmora::ShapeAddCommand(shape).Undo(context);
       }},
      {"redo of a removal",
       [](const auto& shape, const auto& context) {
         return velmora::ShapeRemoveCommand(shape).Redo(context);
       }},
  };
  for (const Case& c : cases) {
    velmora_test::ScopedLogger logger;
    ModelFixture model;
    auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
    EXPECT_EQ(c.run(shape, ContextOf(model)), result::kExpired) << c.name;
    EXPECT_TRUE(logger->HasCritical("[Scene::RemoveShape] Shape not found")) << c.name;
    // Held by the scene, the same step succeeds.
    model.scene->AddShape(shape);
    EXPECT_EQ(c.run(shape, ContextOf(model)), result::kDone) << c.name;
    EXPECT_EQ(model.scene->FindElement(1, 1), nullptr) << c.name;
  }
}

TEST(RotationCommand, UndoTurnsTheOtherWayAboutTheSameCentre) {
  ModelFixture model;
  const Point centre{200, 150};
  model.scene->RotateCounterclockwise(centre);
  model.holder->AddCommand(std::make_shared<velmora::RotationCommand>(true, centre));
  EXPECT_EQ(model.holder->Undo(), result::kDone);
  EXPECT_EQ(model.back_image->GetRotation().GetDegrees(), 0);
  EXPECT_EQ(model.back_image->GetRect(), Rect(0, 0, 400, 300));
  EXPECT_EQ(model.holder->Redo(), result::kDone);
  EXPECT_EQ(model.back_image->GetRotation().GetDegrees(), 90);
  EXPECT_EQ(model.editor->resets, 2);
}

TEST(MoveCommand, UndoMovesBack) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  velmora::MoveCommand command(shape, Point{5, -3});
  EXPECT_EQ(command.Undo(ContextOf(model)), result::kDone);
  EXPECT_EQ(shape->rect, Rect(-5, 3, 5, 13));
  EXPECT_EQ(command.Redo(ContextOf(model)), result::kDone);
  EXPECT_EQ(shape->rect, Rect(0, 0, 10, 10));
  velmora::MoveCommand empty(nullptr, Point{1, 1});
  EXPECT_EQ(empty.Undo(ContextOf(model)), result::kExpired);
  EXPECT_EQ(empty.Redo(ContextOf(model)), result::kExpired);
  EXPECT_TRUE(logger->HasCritical("[MoveCommand::Undo] movable is nullptr"));
  EXPECT_TRUE(logger->HasCritical("[MoveCommand::Redo] movable is nullptr"));
}

TEST(PropertyCommands, SetTheOldAndNewValues) {
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  const auto context = ContextOf(model);
  velmora::ColorPropertyChangedCommand color(shape, velmora::Color(1, 0, 0),
                                             velmora::Color(0, 0, 1));
  velmora::HasShadowPropertyChangedCommand shadow(shape, false, true);
  velmora::LineWidthPropertyChangedCommand width(shape, 2.0f, 8.0f);
  EXPECT_EQ(color.Undo(context), result::kDone);
  EXPECT_EQ(shadow.Undo(context), result::kDone);
  EXPECT_EQ(width.Undo(context), result::kDone);
  EXPECT_EQ(shape->GetColor(), velmora::Color(1, 0, 0));
  EXPECT_FALSE(shape->GetShadow());
  EXPECT_FLOAT_EQ(shape->GetLineWidth(), 2.0f);
  color.Redo(context);
  shadow.Redo(context);
  width.Redo(context);
  EXPECT_EQ(shape->GetColor(), velmora::Color(0, 0, 1));
  EXPECT_TRUE(shape->GetShadow());
  EXPECT_FLOAT_EQ(shape->GetLineWidth(), 8.0f);
}

TEST(PropertyCommands, EmptyElementAnswers32AndLogsEachTime) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  velmora::HasShadowPropertyChangedCommand command(nullptr, false, true);
  EXPECT_EQ(command.Undo(ContextOf(model)), result::kExpired);
  EXPECT_EQ(command.Redo(ContextOf(model)), result::kExpired);
  EXPECT_EQ(logger->critical.size(), 2u);
  EXPECT_EQ(logger->critical[0], "[PropertiesChangedCommandBase] element_ is nullptr");
}

TEST(InternalStateChangeCommand, RestoresTheGeometryRecord) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  const velmora::InternalState before = shape->GetInternalState();
  shape->SetRectPermanently(Rect(0, 0, 30, 30));
  velmora::InternalStateChangeCommand command(shape, before, shape->GetInternalState());
  EXPECT_EQ(command.Undo(ContextOf(model)), result::kDone);
  EXPECT_EQ(shape->rect, Rect(0, 0, 10, 10));
  EXPECT_EQ(command.Redo(ContextOf(model)), result::kDone);
  EXPECT_EQ(shape->rect, Rect(0, 0, 30, 30));
  velmora::InternalStateChangeCommand empty(nullptr, before, before);
  EXPECT_EQ(empty.Undo(ContextOf(model)), result::kExpired);
  EXPECT_TRUE(logger->HasCritical("[InternalStateChangeCommand] manipulable_ is nullptr"));
}

TEST(TextEditCommand, ReplacesTheTextOrAnswers32WithoutAnElement) {
  ModelFixture model;
  velmora::TextEditCommand command(nullptr, {'a'}, {'a', 'b'});
  EXPECT_EQ(command.Undo(ContextOf(model)), result::kExpired);
  EXPECT_EQ(command.Redo(ContextOf(model)), result::kExpired);
}

TEST(ResizeCommand, UndoRestoresTheSizeAndFitsTheView) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  model.measures->SetScaledSize(Size(800, 600));
  model.holder->AddCommand(
      std::make_shared<velmora::ResizeCommand>(Size(400, 300), Size(800, 600)));
  EXPECT_EQ(model.holder->Undo(), result::kDone);
  EXPECT_EQ(model.measures->GetScaledSize(), Size(400, 300));
  EXPECT_FLOAT_EQ(model.positioning->GetXOffset(), 300.0f);
  EXPECT_EQ(model.holder->Redo(), result::kDone);
  EXPECT_EQ(model.measures->GetScaledSize(), Size(800, 600));

  const CommandContext without_view(model.scene, model.editor, model.measures, nullptr);
  velmora::ResizeCommand command(Size(100, 100), Size(800, 600));
  EXPECT_EQ(command.Undo(without_view), result::kExpired);
  EXPECT_EQ(model.measures->GetScaledSize(), Size(100, 100));
  EXPECT_TRUE(logger->HasCritical("[ResizeCommand] visible_positioning is nullptr"));
  const CommandContext without_measures(model.scene, model.editor, nullptr, model.positioning);
  EXPECT_EQ(command.Undo(without_measures), result::kExpired);
  EXPECT_TRUE(logger->HasCritical("[ResizeCommand] stage_measures is nullptr"));
}

// Once the frame has grown, the size alone names the old scales only up to rounding; the
// scales given to the command come back exactly (texts take their pixel size from them).
TEST(ResizeCommand, UndoPutsBackTheExactScalesItWasGiven) {
  ModelFixture model;
  model.measures->SetScaledSize(Size(457, 301));
  model.measures->SetFrameRect(Rect(-13, -7, 400, 300), false);
  const float scale_x = model.measures->GetScaleX();
  const float scale_y = model.measures->GetScaleY();
  const Size before = model.measures->GetScaledSize();
  model.measures->SetScaledSize(Size(800, 600));
  velmora::ResizeCommand sized(before, Size(800, 600));
  EXPECT_EQ(sized.Undo(ContextOf(model)), result::kDone);
  EXPECT_NE(model.measures->GetScaleX(), scale_x);
  velmora::ResizeCommand exact(before, Size(800, 600), scale_x, scale_y);
  EXPECT_EQ(exact.Redo(ContextOf(model)), result::kDone);
  EXPECT_EQ(model.measures->GetScaledSize(), Size(800, 600));
  EXPECT_EQ(exact.Undo(ContextOf(model)), result::kDone);
  EXPECT_EQ(model.measures->GetScaleX(), scale_x);
  EXPECT_EQ(model.measures->GetScaleY(), scale_y);
  EXPECT_EQ(model.measures->GetScaledSize(), before);
}

TEST(ResizeCommand, AnEmptySizeIsRefusedWith17) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  velmora::ResizeCommand command(Size(0, 0), Size(800, 600));
  EXPECT_EQ(command.Undo(ContextOf(model)), result::kBadArgument);
  EXPECT_EQ(model.measures->GetScaledSize(), Size(400, 300));
}

TEST(CropCommands, UndoOfACropRestoresTheFrameAndAutoRecount) {
  ModelFixture model;
  // A crop as the editing states record it: auto-recount off and the new frame, as one step.
  model.holder->OpenComposite();
  model.scene->SetAutoRecountMode(false);
  model.holder->AddCommand(std::make_shared<velmora::SceneAutoRecountModeCommand>());
  model.measures->SetFrameRect(Rect(50, 50, 250, 200), true);
  model.holder->CloseComposite();
  EXPECT_EQ(model.holder->Undo(), result::kDone);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
  EXPECT_TRUE(model.scene->GetAutoRecountMode());
  EXPECT_EQ(model.holder->Redo(), result::kDone);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(50, 50, 250, 200));
  EXPECT_FALSE(model.scene->GetAutoRecountMode());
}

// After a crop the frame only grows by recorded steps. An undo that puts a shape back outside
// the crop used to grow the frame anyway (its own growth step refused as "added during undo"),
// so the crop was lost for good.
TEST(CropCommands, UndoAndRedoAfterACropKeepTheCroppedFrame) {
  const Rect cropped(0, 0, 200, 150);
  struct Case {
    const char* name;
    // One step after the crop with a shape that lies outside it.
    std::function<void(ModelFixture&, const std::shared_ptr<FakeShape>&)> edit;
  };
  const Case cases[] = {
      {"delete the shape",
       [](ModelFixture& model, const std::shared_ptr<FakeShape>& shape) {
         model.scene->RemoveShape(shape);
         model.holder->AddCommand(std::make_shared<velmora::ShapeRemoveCommand>(shape));
       }},
      {"move the shape into the crop",
       [](ModelFixture& model, const std::shared_ptr<FakeShape>& shape) {
         shape->MoveBy(Point{-300, -200});
         model.holder->AddCommand(std::make_shared<velmora::MoveCommand>(shape, Point{-300, -200}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    velmora_test::ScopedLogger logger;
    ModelFixture model;
    auto shape = FakeShape::Make(1, Rect(300, 200, 450, 350));
    model.scene->AddShape(shape);
    ASSERT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 450, 350));
    model.holder->OpenComposite();
    model.holder->AddCommand(std::make_shared<velmora::SceneAutoRecountModeCommand>());
    model.scene->SetAutoRecountMode(false);
    model.measures->SetFrameRect(cropped, true);
    model.holder->CloseComposite();
    c.edit(model, shape);
    ASSERT_EQ(model.measures->GetFrameRect(), cropped);

    EXPECT_EQ(model.holder->Undo(), result::kDone);
    EXPECT_EQ(model.measures->GetFrameRect(), cropped);
    EXPECT_EQ(model.holder->Redo(), result::kDone);
    EXPECT_EQ(model.measures->GetFrameRect(), cropped);
    EXPECT_EQ(model.holder->Undo(), result::kDone);
    EXPECT_EQ(model.holder->Undo(), result::kDone);
    EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 450, 350));
    EXPECT_TRUE(model.scene->GetAutoRecountMode());
    EXPECT_EQ(model.holder->Redo(), result::kDone);
    EXPECT_EQ(model.measures->GetFrameRect(), cropped);
    EXPECT_FALSE(logger->HasCritical("[CommandHolder] Don't add a new command during undo/redo!"));
  }
}

TEST(FrameCommands, ExpiredPartsAnswer32) {
  ModelFixture model;
  const CommandContext empty(nullptr, nullptr, nullptr, nullptr);
  velmora::FrameRectChangedCommand frame(Rect(0, 0, 1, 1), Rect(0, 0, 2, 2));
  velmora::SceneAutoRecountModeCommand mode;
  velmora::RotationCommand rotation(true, Point{});
  EXPECT_EQ(frame.Undo(empty), result::kExpired);
  EXPECT_EQ(mode.Undo(empty), result::kExpired);
  EXPECT_EQ(rotation.Undo(empty), result::kExpired);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
}
