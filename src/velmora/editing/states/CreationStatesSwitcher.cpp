#include "velmora/editing/states/CreationStatesSwitcher.h"

#include "velmora/ITelemetry.h"
#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/IEditorPropertiesHolder.h"
#include "velmora/editing/IStatesSwitcher.h"
#include "velmora/editing/ToolTable.h"
#include "velmora/editing/states/StateForwarding.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/Bubble.h"
#include "velmora/model/BubblePlacement.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IShape.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/model/ShapeAddCommand.h"
#include "velmora/model/Text.h"

namespace velmora {

namespace {

void CreationReport(EditorContext& context, const ISceneElement& shape) {
  if (context.telemetry) context.telemetry->VisualDrawn(static_cast<VisualKind>(shape.GetVisualKind()));
}

// Puts a finished shape into the document as an undo step of the open composite.
void CreationCommit(EditorContext& context, const std::shared_ptr<ISceneElement>& shape) {
  if (!context.scene || !context.commands_holder) return;
  context.scene->AddShape(shape);
  context.commands_holder->AddCommand(std::make_shared<ShapeAddCommand>(shape));
  CreationReport(context, *shape);
}

void CreationCloseComposite(EditorContext& context) {
  if (context.commands_holder) context.commands_holder->CloseComposite();
}

}  // namespace

CreationStatesSwitcher::CreationStatesSwitcher(Tool tool,
                                               const std::shared_ptr<IVisualsFactory>& visuals_factory)
    : shapes_factory_(visuals_factory) {
  SetToolQuiet(tool);
}

bool CreationStatesSwitcher::IsReady() const {
  if (!shapes_factory_) {
    LogCritical("[CreationStatesFactory] shapes_factory_ is nullptr");
    return false;
  }
  return true;
}

void CreationStatesSwitcher::SetToolQuiet(Tool tool) {
  tool_ = tool;
  const ToolEntry* entry = ToolTable::Find(tool);
  tool_cursor_ = entry ? entry->cursor : CursorKind::kBrushCircle;
  UpdateToolFlags();
}

void CreationStatesSwitcher::SetTool(Tool tool) {
  SetToolQuiet(tool);
  tool_changed_observers_.Notify(
      [](IEditorToolChangedObserver& observer) { observer.EditorToolChanged(); });
}

void CreationStatesSwitcher::UpdateToolFlags() {
  const ToolEntry* entry = ToolTable::Find(tool_);
  // The bubble starts with its arrow's drag; the text alone starts by a click.
  is_drag_tool_ = entry && entry->drawing != ToolDrawing::kClick;
  is_click_tool_ = entry && entry->drawing == ToolDrawing::kClick;
  if (!entry) LogCritical("[CreationStatesSwitcher] Unknown tool");
}

bool CreationStatesSwitcher::NewShapeProperties(const EditorContext& context,
                                                ShapeProperties& properties) {
  const auto conversions = state_forwarding::Conversions(context);
  if (!conversions || !context.properties_holder) return false;
  properties = conversions->ToShapeProperties(context.properties_holder->GetProperties());
  return true;
}

bool CreationStatesSwitcher::SwitchToTool(const ScreenPoint& point, IStatesSwitcher* switcher,
                                          EditorContext& context) {
  const ToolEntry* entry = ToolTable::Find(tool_);
  if (!entry) {
    LogCritical("[CreationStatesSwitcher] Switching to unknown tool. Cancelled");
    return false;
  }
  switch (entry->drawing) {
    case ToolDrawing::kClick:
      return SwitchToText(point, switcher, context, false);
    case ToolDrawing::kDragThenText:
      return SwitchToBubble(switcher, context);
    case ToolDrawing::kDrag:
      break;
  }
  ShapeProperties properties;
  const bool converted = NewShapeProperties(context, properties);
  std::shared_ptr<IShape> shape;
  if (shapes_factory_ && entry->make_shape) {
    shape = entry->make_shape(*shapes_factory_, converted ? &properties : nullptr, context);
  }
  return SwitchToDrawn(shape, entry->failure, switcher, context);
}

bool CreationStatesSwitcher::SwitchToDrawn(const std::shared_ptr<IShape>& shape,
                                           const char* failure, IStatesSwitcher* switcher,
                                           EditorContext& context) {
  if (!shape || !shape->IsReady()) {
    LogCritical(failure);
    return false;
  }
  context.created_shape = shape;
  SwitchToDragCreationState(switcher, context);
  return true;
}

void CreationStatesSwitcher::SwitchToDragCreationState(IStatesSwitcher* switcher,
                                                       EditorContext& context) {
  if (context.commands_holder) context.commands_holder->OpenComposite();
  switcher->PushState(
      context.creation_state_drag,
      [](bool committed, EditorContext& context) {
        state_forwarding::ClearFrontStage(context);
        if (committed && context.created_shape) CreationCommit(context, context.created_shape);
        CreationCloseComposite(context);
        context.created_shape.reset();
      },
      context);
}

bool CreationStatesSwitcher::SwitchToText(const ScreenPoint& point, IStatesSwitcher* switcher,
                                          EditorContext& context, bool started_by_typing) {
  ShapeProperties properties;
  Point anchor;
  std::shared_ptr<IShape> text;
  if (shapes_factory_ && NewShapeProperties(context, properties) &&
      state_forwarding::ToStage(point, context, anchor)) {
    text = shapes_factory_->CreateText(properties, anchor, 0, context.visible_positioning);
  }
  if (!text || !text->IsReady()) {
    LogCritical("[CreationStatesSwitcher::SwitchToText] text is nullptr or not ready");
    return false;
  }
  const Tool previous_tool = tool_;
  if (started_by_typing) SetTool(Tool::kText);
  context.editing_shape = text;
  context.editing_properties_shape.reset();
  if (context.commands_holder) context.commands_holder->OpenComposite();
  if (context.scene) {
    context.scene->AddToFrontStage(text);
    for (const auto& decoration : text->CreateMarkers(context.visuals_factory)) {
      context.scene->AddToFrontStage(decoration);
    }
  }
  switcher->PushState(
      context.text_edit_state,
      [this, started_by_typing, previous_tool](bool committed, EditorContext& context) {
        const auto text = context.editing_shape;
        if (text) text->EndEdit();
        state_forwarding::ClearFrontStage(context);
        if (committed && text && !text->IsEmpty()) CreationCommit(context, text);
        CreationCloseComposite(context);
        context.editing_shape.reset();
        context.editing_properties_shape.reset();
        // The tool typing chose goes back, unless the host chose another one meanwhile (its
        // tool change is what ended the editing).
        if (started_by_typing && tool_ == Tool::kText) SetTool(previous_tool);
      },
      context);
  return true;
}

bool CreationStatesSwitcher::SwitchToBubble(IStatesSwitcher* switcher, EditorContext& context) {
  ShapeProperties properties;
  std::shared_ptr<Bubble> bubble;
  std::shared_ptr<Arrow> arrow;
  if (shapes_factory_ && NewShapeProperties(context, properties)) {
    bubble = std::dynamic_pointer_cast<Bubble>(shapes_factory_->CreateBubble(properties));
    if (bubble) arrow = std::dynamic_pointer_cast<Arrow>(shapes_factory_->CreateArrow(properties));
  }
  if (!bubble) {
    LogCritical("[CreationStatesSwitcher] Can't create bubble");
    return false;
  }
  // The drag creation state needs a shape to draw: without a usable arrow there is no bubble.
  if (!arrow || !arrow->IsReady()) {
    LogCritical("[CreationStatesSwitcher::SwitchToArrow] arrow is nullptr or not ready");
    return false;
  }
  context.created_bubble = bubble;
  context.created_shape = arrow;
  context.bubble_arrow = arrow;
  // A hit on the arrow names the bubble from the start.
  arrow->SetId(bubble->GetId());
  context.editing_shape.reset();
  context.editing_properties_shape.reset();
  switcher->PushState(
      context.text_edit_state,
      [](bool committed, EditorContext& context) {
        state_forwarding::ClearFrontStage(context);
        const auto bubble = std::dynamic_pointer_cast<Bubble>(context.created_bubble);
        if (committed && bubble && bubble->IsReady()) CreationCommit(context, bubble);
        context.editing_shape.reset();
        context.editing_properties_shape.reset();
        context.created_bubble.reset();
        context.bubble_text.reset();
        context.bubble_arrow.reset();
      },
      context);
  switcher->PushState(
      context.creation_state_drag,
      [](bool committed, EditorContext& context) {
        const auto arrow = std::dynamic_pointer_cast<Arrow>(context.bubble_arrow);
        const auto bubble = std::dynamic_pointer_cast<Bubble>(context.created_bubble);
        if (committed && arrow && bubble && bubble->AddArrow(arrow)) {
          ShapeProperties properties;
          Point anchor;
          int side = 0;
          // The text goes beside the tail, away from the head (which a reversed arrow has at its
          // start point).
          const InternalState state = arrow->GetInternalState();
          const Point tail = state.arrow ? state.second_point : state.first_point;
          const Point head = state.arrow ? state.first_point : state.second_point;
          PlaceAnchor(tail, head, anchor, side, arrow->GetLineWidth());
          std::shared_ptr<IShape> text;
          if (context.visuals_factory && NewShapeProperties(context, properties)) {
            text = context.visuals_factory->CreateText(properties, anchor, side,
                                                       context.visible_positioning);
          }
          const auto bubble_text = std::dynamic_pointer_cast<Text>(text);
          if (bubble_text && bubble->AddText(bubble_text)) {
            context.bubble_text = bubble_text;
            context.editing_shape = bubble_text;
            context.editing_properties_shape = bubble;
            if (context.scene) context.scene->AddToFrontStage(bubble_text);
          }
        }
        context.bubble_arrow.reset();
        context.created_shape.reset();
      },
      context);
  return true;
}

}  // namespace velmora
