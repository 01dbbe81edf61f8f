#include "editor/TRCanvasHost.h"

#include "editor/TRImageEditorCanvas.h"
#include "editor/TRVelmoraTimer.h"

#include <QOpenGLContext>

TRCanvasHost::TRCanvasHost(TRImageEditorCanvas* canvas)
    : m_canvas(canvas)
{
}

void TRCanvasHost::Rerender()
{
    if (m_canvas)
        m_canvas->requestFrame();
}

namespace {

using Event = TRImageEditorCanvas::EngineEvent;

void report(const QPointer<TRImageEditorCanvas>& canvas, Event event)
{
    if (canvas)
        canvas->reportEngineEvent(event);
}

} // namespace

void TRCanvasHost::SyncEditorProperties()
{
    report(m_canvas, Event::Properties);
}

void TRCanvasHost::HighlightCurrentTool()
{
    report(m_canvas, Event::Tool);
}

void TRCanvasHost::SyncMeasures()
{
    report(m_canvas, Event::Measures);
}

void TRCanvasHost::UndoRedoStateChanged()
{
    report(m_canvas, Event::UndoRedo);
}

void TRCanvasHost::SyncRedimValues()
{
    report(m_canvas, Event::RedimValues);
}

void TRCanvasHost::SyncRedimPosition()
{
    report(m_canvas, Event::RedimPosition);
}

void TRCanvasHost::RedimFinished()
{
    report(m_canvas, Event::RedimFinished);
}

bool TRCanvasHost::ActivateGLContext()
{
    if (!m_canvas || !m_canvas->context())
        return false;
    m_canvas->makeCurrent();
    return QOpenGLContext::currentContext() == m_canvas->context();
}

std::shared_ptr<velmora::ITimer> TRCanvasHost::CreateTimer(std::uint32_t intervalMs, velmora::TimerCallback callback,
                                                           void* context)
{
    return std::make_shared<TRVelmoraTimer>(intervalMs, callback, context);
}

void TRCanvasHost::StartCapturingText()
{
    if (m_canvas)
        m_canvas->setCapturingText(true);
}

void TRCanvasHost::StopCapturingText()
{
    if (m_canvas)
        m_canvas->setCapturingText(false);
}

std::uint32_t TRCanvasHost::GetFramebuffer() const
{
    return m_canvas ? m_canvas->defaultFramebufferObject() : 0;
}

bool TRCanvasHost::KeepsContent() const
{
    return m_canvas && m_canvas->keepsFrame();
}
