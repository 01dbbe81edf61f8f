#pragma once

#include "velmora/Velmora.h"

#include <QPointer>

class TRImageEditorCanvas;

// The engine's way back to the canvas that hosts it: redraws, its GL context, its framebuffer
// (asked at every bind: a widget's framebuffer changes on resize), timers and text capture.
// Holds the canvas weakly: the engine may outlive the widget by a moment during teardown.
class TRCanvasHost : public velmora::IEventsHandler, public velmora::IHostFramebuffer {
public:
    explicit TRCanvasHost(TRImageEditorCanvas* canvas);

    void Rerender() override;
    void SyncEditorProperties() override;
    void HighlightCurrentTool() override;
    void SyncMeasures() override;
    void UndoRedoStateChanged() override;
    bool ActivateGLContext() override;
    void SyncRedimValues() override;
    void SyncRedimPosition() override;
    void RedimFinished() override;
    std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t intervalMs, velmora::TimerCallback callback,
                                                 void* context) override;
    void StartCapturingText() override;
    void StopCapturingText() override;

    std::uint32_t GetFramebuffer() const override;
    // The canvas keeps its framebuffer between paints: the engine draws only what changed.
    bool KeepsContent() const override;

private:
    QPointer<TRImageEditorCanvas> m_canvas;
};
