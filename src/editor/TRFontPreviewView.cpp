#include "editor/TRFontPreviewView.h"

#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>

namespace {

class ViewFramebuffer : public velmora::IHostFramebuffer {
public:
    explicit ViewFramebuffer(TRFontPreviewView* view)
        : m_view(view)
    {
    }
    std::uint32_t GetFramebuffer() const override { return m_view ? m_view->defaultFramebufferObject() : 0; }

private:
    QPointer<TRFontPreviewView> m_view;
};

} // namespace

TRFontPreviewView::TRFontPreviewView(QWidget* parent)
    : QOpenGLWidget(parent)
{
    // The engine draws with client-side arrays: a compatibility context, as the editor's canvas.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL) {
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
    }
    format.setAlphaBufferSize(8);
    format.setStencilBufferSize(8);
    setFormat(format);
}

std::shared_ptr<velmora::IHostFramebuffer> TRFontPreviewView::framebuffer()
{
    return std::make_shared<ViewFramebuffer>(this);
}

void TRFontPreviewView::initializeGL()
{
    if (m_ready)
        m_ready();
}

void TRFontPreviewView::paintGL()
{
    if (m_render)
        m_render();
}
