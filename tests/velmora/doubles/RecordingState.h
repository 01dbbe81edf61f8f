#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/editing/EditorState.h"

namespace velmora_test {

// An editing state that writes every transition and every input it gets into a journal (which
// several states can share, to show the order across them) and answers each input with what
// on_input gives, or with answer. The last point, number and size it was handed are kept.
class RecordingState : public velmora::EditorState {
 public:
  using Journal = std::vector<std::string>;
  using InputAction =
      std::function<velmora::ResultCode(const std::string& handler, velmora::EditorContext& context,
                                        velmora::IStatesSwitcher* switcher)>;

  explicit RecordingState(std::string name,
                          std::shared_ptr<Journal> journal = std::make_shared<Journal>());

  // The handlers this state was given, in order, without the transitions.
  std::vector<std::string> handled;
  std::shared_ptr<Journal> journal;
  std::string name;
  InputAction on_input;
  velmora::ResultCode answer = velmora::result::kDone;
  velmora::ScreenPoint last_point;
  std::uint32_t last_value = 0;
  velmora::Size last_size;
  // The writer of the last OnWriteResultImage.
  velmora::IImageWriter* last_writer = nullptr;

  velmora::ResultCode OnceClick(const velmora::ScreenPoint& point, velmora::EditorContext& context,
                                velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnBeginDrag(const velmora::ScreenPoint& point,
                                  velmora::EditorContext& context,
                                  velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnDrag(const velmora::ScreenPoint& point, velmora::EditorContext& context,
                             velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnEndDrag(const velmora::ScreenPoint& point, velmora::EditorContext& context,
                                velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnKeyPressed(std::uint32_t key_code, velmora::EditorContext& context,
                                   velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnTextTyped(std::uint32_t code_point, velmora::EditorContext& context,
                                  velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetModifiers(std::uint32_t modifiers, velmora::EditorContext& context,
                                     velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnUndo(velmora::EditorContext& context,
                             velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnRedo(velmora::EditorContext& context,
                             velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetColor(const velmora::Color& color, velmora::EditorContext& context,
                                 velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetShadow(bool shadow, velmora::EditorContext& context,
                                  velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetLineWidth(velmora::LineWidth width, velmora::EditorContext& context,
                                     velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetTool(velmora::Tool tool, velmora::EditorContext& context,
                                velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnInsertImage(velmora::IImage* image, velmora::EditorContext& context,
                                    velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnInsertImageAt(velmora::IImage* image, const velmora::ScreenPoint& point,
                                      velmora::EditorContext& context,
                                      velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnInsertScreenshot(velmora::IImage* image, velmora::ScreenshotPlacement placement,
                                         velmora::EditorContext& context,
                                         velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnResizeWindow(const velmora::Size& window_size,
                                     velmora::EditorContext& context,
                                     velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnFit(velmora::EditorContext& context,
                            velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnZoomOriginal(const velmora::ScreenPoint& window_centre,
                                     velmora::EditorContext& context,
                                     velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetZoom(float factor, const velmora::ScreenPoint& centre,
                                velmora::EditorContext& context,
                                velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnScrollX(std::int32_t x, velmora::EditorContext& context,
                                velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnScrollY(std::int32_t y, velmora::EditorContext& context,
                                velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnSetImageScaleFactor(float factor, velmora::EditorContext& context,
                                            velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnRotateCounterclockwise(velmora::EditorContext& context,
                                               velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnRotateClockwise(velmora::EditorContext& context,
                                        velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnQueryVisualAt(const velmora::ScreenPoint& point, std::uint32_t* kind,
                                      velmora::EditorContext& context,
                                      velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnCursorForLocation(const velmora::ScreenPoint& point, std::uint32_t* cursor,
                                          std::uint16_t* width, float* scale,
                                          velmora::EditorContext& context,
                                          velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnWriteResultImage(velmora::IImageWriter* writer, bool flag,
                                         velmora::EditorContext& context,
                                         velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnStartCrop(velmora::EditorContext& context,
                                  velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnStartResize(velmora::EditorContext& context,
                                    velmora::IStatesSwitcher* switcher) override;
  velmora::ResultCode OnResetToPrimary(velmora::EditorContext& context,
                                       velmora::IStatesSwitcher* switcher) override;

 protected:
  void OnEnter(velmora::EditorContext& context) override;
  void OnExit(bool committed, velmora::EditorContext& context) override;
  void OnSuspend(velmora::EditorContext& context) override;
  void OnRestore(bool committed, velmora::EditorContext& context) override;

 private:
  velmora::ResultCode Handle(const std::string& handler, velmora::EditorContext& context,
                             velmora::IStatesSwitcher* switcher);
  void Note(const std::string& entry);
};

}  // namespace velmora_test
