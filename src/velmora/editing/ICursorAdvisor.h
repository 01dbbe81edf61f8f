#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ResultCode.h"
#include "velmora/ScreenPoint.h"

namespace velmora {

struct EditorContext;
class ISceneElement;

// Chooses the pointer shape for a window location from what lies under it, the tool, the
// selection and the temporary requests of the states. Every state's cursor query ends here.
class ICursorAdvisor {
 public:
  virtual ~ICursorAdvisor() = default;
  // Writes a CursorKind; for the brush circle also its width in pixels and the zoom, otherwise
  // 0 and 0. Answers 2 (cursor 0) for a point outside the window unless a cursor is fixed.
  virtual ResultCode GetCursor(const ScreenPoint& point, std::uint32_t* cursor,
                               std::uint16_t* width, float* scale, EditorContext& context) = 0;
  // Fixes the cursor the tool shows now, for the length of a drag.
  virtual void FixCurrentCursor(EditorContext& context) = 0;
  // Fixes the resize cursor of a marker that is dragged.
  virtual void FixCursorForMarker(const std::shared_ptr<ISceneElement>& marker) = 0;
  // Fixes the cursor of the crop or resize element that is dragged.
  virtual void FixCursorForRedimElement(const std::shared_ptr<ISceneElement>& element) = 0;
  virtual void FixMoveCursor() = 0;
  virtual void ReleaseCursor() = 0;
  // The selected shapes: over them the cursor tells what a drag would do.
  virtual void AddCursorElement(std::uint16_t id) = 0;
  virtual void ClearCursorElements() = 0;
  // The text being edited: over it the text beam.
  virtual void SetOwnCursorElement(std::uint16_t id) = 0;
  virtual void ClearOwnCursorElement() = 0;
  // Crop or resize under way: no tool cursor.
  virtual void EnterRedimMode() = 0;
  virtual void LeaveRedimMode() = 0;
};

}  // namespace velmora
