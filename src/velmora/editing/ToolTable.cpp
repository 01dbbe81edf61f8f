#include "velmora/editing/ToolTable.h"

#include "velmora/editing/EditorContext.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisualsFactory.h"

namespace velmora {

namespace {

template <std::shared_ptr<IShape> (IShapesFactory::*Create)(const ShapeProperties&)>
std::shared_ptr<IShape> MakeToolShape(IVisualsFactory& factory, const ShapeProperties* properties,
                                      const EditorContext&) {
  return properties ? (factory.*Create)(*properties) : nullptr;
}

// The blur covers what it is dragged over of the image frame; it takes no properties.
std::shared_ptr<IShape> MakeBlurShape(IVisualsFactory& factory, const ShapeProperties*,
                                      const EditorContext& context) {
  return context.stage_measures ? factory.CreateBlur(context.stage_measures->GetFrameRect())
                                : nullptr;
}

constexpr std::array<ToolEntry, 8> kToolEntries = {{
    {Tool::kArrow, VisualKind::kArrow, CursorKind::kArrow, ToolDrawing::kDrag,
     &MakeToolShape<&IShapesFactory::CreateArrow>,
     "[CreationStatesSwitcher::SwitchToArrow] arrow is nullptr or not ready"},
    {Tool::kRectangle, VisualKind::kRectangle, CursorKind::kBrushCircle, ToolDrawing::kDrag,
     &MakeToolShape<&IShapesFactory::CreateRectangle>,
     "[CreationStateSwitcher::SwitchToRectangle] rectangle is nullptr or not ready"},
    {Tool::kLine, VisualKind::kLine, CursorKind::kBrushCircle, ToolDrawing::kDrag,
     &MakeToolShape<&IShapesFactory::CreateLine>,
     "[CreationStatesSwitcher::SwitchToLine] line is nullptr or not ready"},
    {Tool::kOval, VisualKind::kOval, CursorKind::kBrushCircle, ToolDrawing::kDrag,
     &MakeToolShape<&IShapesFactory::CreateOval>,
     "[CreationStatesSwitcher::SwitchToOval] oval is nullptr or not ready"},
    {Tool::kPencil, VisualKind::kPencil, CursorKind::kBrushCircle, ToolDrawing::kDrag,
     &MakeToolShape<&IShapesFactory::CreateBrush>,
     "[CreationStatesSwitcher::SwitchToBrush] brush is nullptr or not ready"},
    {Tool::kText, VisualKind::kText, CursorKind::kTextBeam, ToolDrawing::kClick, nullptr,
     nullptr},
    {Tool::kBubble, VisualKind::kBubble, CursorKind::kArrow, ToolDrawing::kDragThenText, nullptr,
     nullptr},
    {Tool::kBlur, VisualKind::kBlur, CursorKind::kArrow, ToolDrawing::kDrag, &MakeBlurShape,
     "[CreationStatesSwitcher::SwitchToBlur] blur is nullptr or not ready"},
}};

}  // namespace

const std::array<ToolEntry, 8>& ToolTable::Entries() { return kToolEntries; }

const ToolEntry* ToolTable::Find(Tool tool) {
  for (const ToolEntry& entry : kToolEntries) {
    if (entry.tool == tool) return &entry;
  }
  return nullptr;
}

}  // namespace velmora
