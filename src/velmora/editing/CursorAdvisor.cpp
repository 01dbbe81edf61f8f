#include "velmora/editing/CursorAdvisor.h"

#include "velmora/Log.h"
#include "velmora/Tool.h"
#include "velmora/VisualKind.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/editing/IEditorPropertiesHolder.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/MarkerKind.h"

namespace velmora {

namespace {

bool IsVisualKind(int visual_kind, VisualKind kind) {
  return visual_kind == static_cast<int>(kind);
}

// Each marker resizes along its own direction; any other marker moves.
CursorKind MarkerResizeCursor(int visual_kind) {
  switch (visual_kind) {
    case marker_kind::kN:
    case marker_kind::kS:
      return CursorKind::kResizeNorthSouth;
    case marker_kind::kW:
    case marker_kind::kE:
      return CursorKind::kResizeEastWest;
    case marker_kind::kNW:
    case marker_kind::kSE:
      return CursorKind::kResizeNorthWestSouthEast;
    case marker_kind::kSW:
    case marker_kind::kNE:
      return CursorKind::kResizeNorthEastSouthWest;
    default:
      return CursorKind::kMoveSelection;
  }
}

Tool AdvisedTool(const EditorContext& context) {
  return context.creation_states_factory ? context.creation_states_factory->GetTool() : Tool::kNone;
}

// The brush circle shows the stroke at its size on screen: the line width, doubled while the
// pencil's double-width trigger is held, at the current zoom.
void WriteAdvisedCursor(CursorKind kind, std::uint32_t* cursor, std::uint16_t* width, float* scale,
                        const EditorContext& context) {
  std::uint16_t brush_width = 0;
  float zoom = 0.0f;
  if (kind == CursorKind::kBrushCircle) {
    if (context.visible_positioning) {
      if (auto conversions = context.visible_positioning->CreateConversions()) {
        zoom = conversions->GetScale();
      }
    }
    if (context.properties_holder) brush_width = context.properties_holder->GetLineWidth();
    const auto& keyboard = context.keyboard_input_block;
    if (AdvisedTool(context) == Tool::kPencil && keyboard &&
        keyboard->GetBindings().brush.first.Matches(keyboard->GetModifiers())) {
      brush_width = static_cast<std::uint16_t>(brush_width * 2);
    }
  }
  if (cursor != nullptr) *cursor = static_cast<std::uint32_t>(kind);
  if (width != nullptr) *width = brush_width;
  if (scale != nullptr) *scale = zoom;
}

}  // namespace

ResultCode CursorAdvisor::GetCursor(const ScreenPoint& point, std::uint32_t* cursor,
                                    std::uint16_t* width, float* scale, EditorContext& context) {
  if (cursor_fixed_) {
    WriteAdvisedCursor(fixed_cursor_, cursor, width, scale, context);
    return result::kDone;
  }
  const Size window =
      context.visible_positioning ? context.visible_positioning->GetWindowSize() : Size();
  if (point.x < 0 || point.y < 0 || static_cast<std::uint32_t>(point.x) >= window.GetWidth() ||
      static_cast<std::uint32_t>(point.y) >= window.GetHeight()) {
    WriteAdvisedCursor(CursorKind::kArrow, cursor, width, scale, context);
    return result::kLimited;
  }
  const HitElement hit = GetHit(point, context);
  const CursorKind kind = hit.element ? GetElementCursor(hit, context) : GetToolCursor(context);
  WriteAdvisedCursor(kind, cursor, width, scale, context);
  return result::kDone;
}

void CursorAdvisor::FixCurrentCursor(EditorContext& context) { Fix(GetToolCursor(context)); }

void CursorAdvisor::FixCursorForMarker(const std::shared_ptr<ISceneElement>& marker) {
  if (!marker) {
    LogCritical("[CursorAdvisor::FixCursorForMarker] Element is nullptr");
    return;
  }
  if (marker->GetHitKind() != hit_kind::kMarker) {
    LogCritical("[CursorAdvisor::FixCursorForMarker] Pass only markers there");
    return;
  }
  Fix(MarkerResizeCursor(marker->GetVisualKind()));
}

void CursorAdvisor::FixCursorForRedimElement(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[CursorAdvisor::FixCursorForRedimElement] Element is nullptr");
    return;
  }
  if (IsVisualKind(element->GetVisualKind(), VisualKind::kSupplementary)) {
    Fix(CursorKind::kMove);
  } else if (element->GetHitKind() == hit_kind::kMarker) {
    Fix(MarkerResizeCursor(element->GetVisualKind()));
  } else {
    Fix(CursorKind::kArrow);
  }
}

void CursorAdvisor::FixMoveCursor() { Fix(CursorKind::kMove); }

void CursorAdvisor::ReleaseCursor() { cursor_fixed_ = false; }

void CursorAdvisor::AddCursorElement(std::uint16_t id) {
  filter_active_ = true;
  filter_ids_.insert(id);
}

void CursorAdvisor::ClearCursorElements() {
  filter_active_ = false;
  filter_ids_.clear();
}

void CursorAdvisor::SetOwnCursorElement(std::uint16_t id) {
  own_element_set_ = true;
  own_element_id_ = id;
}

void CursorAdvisor::ClearOwnCursorElement() { own_element_set_ = false; }

void CursorAdvisor::EnterRedimMode() { redim_mode_ = true; }

void CursorAdvisor::LeaveRedimMode() { redim_mode_ = false; }

HitElement CursorAdvisor::GetHit(const ScreenPoint& point, EditorContext& context) const {
  return FindHitElement(point, context, "CursorAdvisor::GetHit");
}

CursorKind CursorAdvisor::GetToolCursor(const EditorContext& context) const {
  if (redim_mode_ || own_element_set_) return CursorKind::kArrow;
  if (!context.creation_states_factory) return CursorKind::kArrow;
  const CursorKind tool_cursor = context.creation_states_factory->GetToolCursor();
  // With a selection a click selects rather than starts a text.
  if (tool_cursor == CursorKind::kTextBeam && filter_active_) return CursorKind::kArrow;
  return tool_cursor;
}

CursorKind CursorAdvisor::GetElementCursor(const HitElement& hit,
                                           const EditorContext& context) const {
  const ISceneElement& element = *hit.element;
  const int hit_kind = element.GetHitKind();
  const int visual_kind = element.GetVisualKind();
  const std::uint16_t id = element.GetId();
  if (filter_active_ && hit_kind == hit_kind::kShape && filter_ids_.count(id) != 0) {
    if (IsVisualKind(visual_kind, VisualKind::kText)) return CursorKind::kTextBeam;
    // A bubble's text part (sub-id 2) is edited, its arrow moved.
    if (IsVisualKind(visual_kind, VisualKind::kBubble)) {
      return hit.sub_id == 2 ? CursorKind::kTextBeam : CursorKind::kMove;
    }
    if (IsVisualKind(visual_kind, VisualKind::kBlur)) return CursorKind::kCrosshair;
    return CursorKind::kMove;
  }
  if (own_element_set_) {
    // The edited bubble's arrow (sub-id 1) is not part of the text.
    if (id == own_element_id_) {
      return hit.sub_id == 1 ? CursorKind::kArrow : CursorKind::kTextBeam;
    }
    return GetToolCursor(context);
  }
  switch (hit_kind) {
    case hit_kind::kMarker:
      return MarkerResizeCursor(visual_kind);
    case hit_kind::kShape:
      if (AdvisedTool(context) == Tool::kText &&
          (IsVisualKind(visual_kind, VisualKind::kBlur) ||
           IsVisualKind(visual_kind, VisualKind::kPicture))) {
        return CursorKind::kTextBeam;
      }
      return CursorKind::kCrosshair;
    default:
      return IsVisualKind(visual_kind, VisualKind::kSupplementary) ? CursorKind::kMove
                                                                   : CursorKind::kArrow;
  }
}

void CursorAdvisor::Fix(CursorKind cursor) {
  fixed_cursor_ = cursor;
  cursor_fixed_ = true;
}

}  // namespace velmora
