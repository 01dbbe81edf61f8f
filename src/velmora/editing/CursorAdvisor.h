#pragma once

#include <cstdint>
#include <set>

#include "velmora/CursorKind.h"
#include "velmora/editing/HitElement.h"
#include "velmora/editing/ICursorAdvisor.h"

namespace velmora {

// Over a selected shape the cursor tells what a drag does (move it, or edit a text); over an
// unselected shape the crosshair (a click selects); over a marker its resize direction; over
// empty canvas the tool's cursor. A fixed cursor wins over everything, even outside the window.
class CursorAdvisor : public ICursorAdvisor {
 public:
  ResultCode GetCursor(const ScreenPoint& point, std::uint32_t* cursor, std::uint16_t* width,
                       float* scale, EditorContext& context) override;
  void FixCurrentCursor(EditorContext& context) override;
  void FixCursorForMarker(const std::shared_ptr<ISceneElement>& marker) override;
  void FixCursorForRedimElement(const std::shared_ptr<ISceneElement>& element) override;
  void FixMoveCursor() override;
  void ReleaseCursor() override;
  void AddCursorElement(std::uint16_t id) override;
  void ClearCursorElements() override;
  void SetOwnCursorElement(std::uint16_t id) override;
  void ClearOwnCursorElement() override;
  void EnterRedimMode() override;
  void LeaveRedimMode() override;

  // The element under the point and the sub-id of its part that was hit.
  HitElement GetHit(const ScreenPoint& point, EditorContext& context) const;

 private:
  CursorKind GetToolCursor(const EditorContext& context) const;
  CursorKind GetElementCursor(const HitElement& hit, const EditorContext& context) const;
  void Fix(CursorKind cursor);

  bool filter_active_ = false;
  std::set<std::uint16_t> filter_ids_;
  bool cursor_fixed_ = false;
  CursorKind fixed_cursor_ = CursorKind::kArrow;
  bool own_element_set_ = false;
  std::uint16_t own_element_id_ = 0;
  bool redim_mode_ = false;
};

}  // namespace velmora
