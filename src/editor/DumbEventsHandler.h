#pragma once

#include "velmora/Velmora.h"

// The font preview's engine reacts to nothing: no redraw requests, no controls to update and no
// timers (its caret does not blink). Its GL context is made current by the preview itself
// before every call, so activating it always succeeds.
class DumbEventsHandler : public velmora::IEventsHandler {
public:
    void Rerender() override { }
    void SyncEditorProperties() override { }
    void HighlightCurrentTool() override { }
    void SyncMeasures() override { }
    void UndoRedoStateChanged() override { }
    bool ActivateGLContext() override { return true; }
    void SyncRedimValues() override { }
    void SyncRedimPosition() override { }
    void RedimFinished() override { }
    std::shared_ptr<velmora::ITimer> CreateTimer(std::uint32_t, velmora::TimerCallback, void*) override
    {
        return nullptr;
    }
    void StartCapturingText() override { }
    void StopCapturingText() override { }
};
