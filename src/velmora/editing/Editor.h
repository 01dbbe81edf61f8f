#pragma once

#include <functional>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/IEditor.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/StatesSwitcher.h"

namespace velmora {

class EditorEventsCollector;
class EditorInternal;
class IEditorInternal;
class IEventsCollector;

// Makes every part of one editor's context but its events collector, which the editor sets
// before: the commands holder gets the editor's internal interface.
using EditorContextBuilder = std::function<void(
    EditorContext& context, const std::shared_ptr<IEditorInternal>& editor_internal)>;

// The editor the host holds. Most host calls are delivered to the current editing state inside
// one notification batch, again to each new state while a handler answers 5 (ten deliveries at
// most, then 38); afterwards the host is asked to redraw when the renderer saw a change. The
// editor is its own state stack and hands itself to every handler as the switcher.
class Editor : public IEditor, public ICheckable, public StatesSwitcher {
 public:
  // The events collector is the activation's, shared by all editors of the host; may be empty
  // (the editor is then not ready).
  Editor(const std::shared_ptr<IEventsCollector>& events_collector,
         const EditorContextBuilder& build_context);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  // Cancels the editor's timers before anything is released.
  ~Editor() override;

  ResultCode Click(const ScreenPoint& point) override;
  ResultCode BeginDrag(const ScreenPoint& point) override;
  ResultCode Drag(const ScreenPoint& point) override;
  ResultCode EndDrag(const ScreenPoint& point) override;
  ResultCode KeyPressed(std::uint32_t key_code) override;
  ResultCode TextTyped(std::uint32_t code_point) override;
  ResultCode SetModifiers(std::uint32_t modifiers) override;
  ResultCode Undo() override;
  ResultCode Redo() override;
  ResultCode SetColor(const Color& color) override;
  ResultCode SetShadow(bool shadow) override;
  ResultCode SetLineWidth(LineWidth width) override;
  ResultCode SetTool(Tool tool) override;
  ResultCode InsertImage(IImage* image) override;
  ResultCode InsertImageAt(IImage* image, const ScreenPoint& point) override;
  ResultCode InsertScreenshot(IImage* image, ScreenshotPlacement placement) override;
  ResultCode ResizeWindow(const Size& window_size) override;
  ResultCode Fit() override;
  ResultCode ZoomOriginal() override;
  ResultCode SetZoom(float factor, const ScreenPoint& centre) override;
  ResultCode ScrollX(std::int32_t x) override;
  ResultCode ScrollY(std::int32_t y) override;
  ResultCode SetImageScaleFactor(float factor) override;
  ResultCode SetBackingScaleFactor(float factor) override;
  ResultCode SetDisplayScaleFactor(float factor) override;
  ResultCode RotateCounterclockwise() override;
  ResultCode RotateClockwise() override;
  ResultCode Render() override;
  bool GetLastFrameChange(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                          std::int32_t* height) override;
  ResultCode QueryVisualAt(const ScreenPoint& point, std::uint32_t* kind) override;
  ResultCode CursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                               std::uint16_t* width, float* scale) override;
  EditorProperties GetProperties() override;
  Measures GetMeasures() override;
  Tool GetTool() override;
  UndoRedoState GetUndoRedoState() override;
  Version GetVersion() override;
  ResultCode WriteResultImage(IImageWriter* writer, bool with_shadow) override;
  ResultCode StartCrop() override;
  ResultCode StartResize() override;
  ResultCode SetRedimWidth(std::uint32_t width) override;
  ResultCode SetRedimHeight(std::uint32_t height) override;
  ResultCode SetRedimRegular(bool regular) override;
  ResultCode GetRedimWidth(std::uint32_t* width) override;
  ResultCode GetRedimHeight(std::uint32_t* height) override;
  ResultCode GetRedimPosition(ScreenPoint* min_corner, ScreenPoint* max_corner) override;
  ResultCode GetRedimRegular(bool* regular) override;
  ResultCode FinishRedim() override;
  ResultCode CancelRedim() override;
  ResultCode Reserved() override;
  ResultCode ResetToPrimary() override;

  // The context's parts, a current state and the internal interface.
  bool IsReady() const override;

  // The host's image as the document's background, made once by the editor factory.
  bool SetBackgroundImage(IImage* image);
  // Back to the primary state, without a redraw request (for undo commands).
  void ResetStates();

 private:
  using Handler = std::function<ResultCode(IEditorState& state)>;

  // Delivers one input to the current state inside a batch; with check_redraw, asks the host
  // to redraw afterwards when the renderer saw a change.
  ResultCode Deliver(const Handler& handler, bool check_redraw = true);
  void RerenderIfChanged();
  void Subscribe();

  std::shared_ptr<EditorInternal> editor_internal_;
  EditorContext context_;
  // The same object as the context's events collector, kept to cancel its timers.
  std::shared_ptr<EditorEventsCollector> own_events_collector_;
};

}  // namespace velmora
