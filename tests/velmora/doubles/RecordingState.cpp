#include "velmora/doubles/RecordingState.h"

#include <utility>

namespace velmora_test {

using velmora::EditorContext;
using velmora::IStatesSwitcher;
using velmora::ResultCode;
using velmora::ScreenPoint;

RecordingState::RecordingState(std::string name, std::shared_ptr<Journal> journal)
    : journal(std::move(journal)), name(std::move(name)) {}

ResultCode RecordingState::Handle(const std::string& handler, EditorContext& context,
                                  IStatesSwitcher* switcher) {
  handled.push_back(handler);
  Note(handler);
  return on_input ? on_input(handler, context, switcher) : answer;
}

void RecordingState::Note(const std::string& entry) { journal->push_back(name + " " + entry); }

void RecordingState::OnEnter(EditorContext&) { Note("Enter"); }

void RecordingState::OnExit(bool committed, EditorContext&) {
  Note(committed ? "Exit 1" : "Exit 0");
}

void RecordingState::OnSuspend(EditorContext&) { Note("Suspend"); }

void RecordingState::OnRestore(bool committed, EditorContext&) {
  Note(committed ? "Restore 1" : "Restore 0");
}

ResultCode RecordingState::OnceClick(const ScreenPoint& point, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnceClick", context, switcher);
}

ResultCode RecordingState::OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                       IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnBeginDrag", context, switcher);
}

ResultCode RecordingState::OnDrag(const ScreenPoint& point, EditorContext& context,
                                  IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnDrag", context, switcher);
}

ResultCode RecordingState::OnEndDrag(const ScreenPoint& point, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnEndDrag", context, switcher);
}

ResultCode RecordingState::OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                                        IStatesSwitcher* switcher) {
  last_value = key_code;
  return Handle("OnKeyPressed", context, switcher);
}

ResultCode RecordingState::OnTextTyped(std::uint32_t code_point, EditorContext& context,
                                       IStatesSwitcher* switcher) {
  last_value = code_point;
  return Handle("OnTextTyped", context, switcher);
}

ResultCode RecordingState::OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  last_value = modifiers;
  return Handle("OnSetModifiers", context, switcher);
}

ResultCode RecordingState::OnUndo(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnUndo", context, switcher);
}

ResultCode RecordingState::OnRedo(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnRedo", context, switcher);
}

ResultCode RecordingState::OnSetColor(const velmora::Color&, EditorContext& context,
                                      IStatesSwitcher* switcher) {
  return Handle("OnSetColor", context, switcher);
}

ResultCode RecordingState::OnSetShadow(bool shadow, EditorContext& context,
                                       IStatesSwitcher* switcher) {
  last_value = shadow ? 1 : 0;
  return Handle("OnSetShadow", context, switcher);
}

ResultCode RecordingState::OnSetLineWidth(velmora::LineWidth width, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  last_value = width.GetValue();
  return Handle("OnSetLineWidth", context, switcher);
}

ResultCode RecordingState::OnSetTool(velmora::Tool tool, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  last_value = static_cast<std::uint32_t>(tool);
  return Handle("OnSetTool", context, switcher);
}

ResultCode RecordingState::OnInsertImage(velmora::IImage*, EditorContext& context,
                                         IStatesSwitcher* switcher) {
  return Handle("OnInsertImage", context, switcher);
}

ResultCode RecordingState::OnInsertImageAt(velmora::IImage*, const ScreenPoint& point,
                                           EditorContext& context, IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnInsertImageAt", context, switcher);
}

ResultCode RecordingState::OnInsertScreenshot(velmora::IImage*, velmora::ScreenshotPlacement placement,
                                              EditorContext& context, IStatesSwitcher* switcher) {
  last_value = static_cast<std::uint32_t>(placement);
  return Handle("OnInsertScreenshot", context, switcher);
}

ResultCode RecordingState::OnResizeWindow(const velmora::Size& window_size, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  last_size = window_size;
  return Handle("OnResizeWindow", context, switcher);
}

ResultCode RecordingState::OnFit(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnFit", context, switcher);
}

ResultCode RecordingState::OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                                          IStatesSwitcher* switcher) {
  last_point = window_centre;
  return Handle("OnZoomOriginal", context, switcher);
}

ResultCode RecordingState::OnSetZoom(float, const ScreenPoint& centre, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  last_point = centre;
  return Handle("OnSetZoom", context, switcher);
}

ResultCode RecordingState::OnScrollX(std::int32_t x, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  last_value = static_cast<std::uint32_t>(x);
  return Handle("OnScrollX", context, switcher);
}

ResultCode RecordingState::OnScrollY(std::int32_t y, EditorContext& context,
                                     IStatesSwitcher* switcher) {
  last_value = static_cast<std::uint32_t>(y);
  return Handle("OnScrollY", context, switcher);
}

ResultCode RecordingState::OnSetImageScaleFactor(float, EditorContext& context,
                                                 IStatesSwitcher* switcher) {
  return Handle("OnSetImageScaleFactor", context, switcher);
}

ResultCode RecordingState::OnRotateCounterclockwise(EditorContext& context,
                                                    IStatesSwitcher* switcher) {
  return Handle("OnRotateCounterclockwise", context, switcher);
}

ResultCode RecordingState::OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnRotateClockwise", context, switcher);
}

ResultCode RecordingState::OnQueryVisualAt(const ScreenPoint& point, std::uint32_t*,
                                           EditorContext& context, IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnQueryVisualAt", context, switcher);
}

ResultCode RecordingState::OnCursorForLocation(const ScreenPoint& point, std::uint32_t*,
                                               std::uint16_t*, float*, EditorContext& context,
                                               IStatesSwitcher* switcher) {
  last_point = point;
  return Handle("OnCursorForLocation", context, switcher);
}

ResultCode RecordingState::OnWriteResultImage(velmora::IImageWriter* writer, bool flag,
                                              EditorContext& context, IStatesSwitcher* switcher) {
  last_value = flag ? 1 : 0;
  last_writer = writer;
  return Handle("OnWriteResultImage", context, switcher);
}

ResultCode RecordingState::OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnStartCrop", context, switcher);
}

ResultCode RecordingState::OnStartResize(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnStartResize", context, switcher);
}

ResultCode RecordingState::OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) {
  return Handle("OnResetToPrimary", context, switcher);
}

}  // namespace velmora_test
