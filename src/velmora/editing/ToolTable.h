#pragma once

#include <array>
#include <memory>

#include "velmora/CursorKind.h"
#include "velmora/Tool.h"
#include "velmora/VisualKind.h"

namespace velmora {

struct EditorContext;
struct ShapeProperties;
class IShape;
class IVisualsFactory;

// How a tool's shape comes to be.
enum class ToolDrawing {
  // Dragged out in the drag creation state.
  kDrag,
  // Placed by a click and typed in the text edit state.
  kClick,
  // Its arrow dragged out, then its text typed.
  kDragThenText,
};

// Makes a dragged tool's new shape through the visuals factory, which gives it its renderer.
// properties is null when the editor's properties could not be converted; the answer is then
// empty for the shapes that need them.
using ToolShapeMaker = std::shared_ptr<IShape> (*)(IVisualsFactory& factory,
                                                   const ShapeProperties* properties,
                                                   const EditorContext& context);

// Everything the engine knows about one drawing tool.
struct ToolEntry {
  Tool tool;
  // What its shapes are.
  VisualKind kind;
  // The cursor over empty canvas while it is chosen.
  CursorKind cursor;
  ToolDrawing drawing;
  // For dragged tools (else null): the text and the bubble build their shapes in their own
  // steps, and log their own failures.
  ToolShapeMaker make_shape;
  // Logged when the dragged shape could not be made or is not ready.
  const char* failure;
};

// The one table of drawing tools, in Tool's order.
class ToolTable {
 public:
  static const std::array<ToolEntry, 8>& Entries();
  // Null for Tool::kNone and values outside Tool.
  static const ToolEntry* Find(Tool tool);
};

}  // namespace velmora
