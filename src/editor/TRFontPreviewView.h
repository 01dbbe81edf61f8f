#pragma once

#include "velmora/Velmora.h"

#include <QOpenGLWidget>

#include <functional>
#include <memory>

// The GL view of the font preview: it asks its owner to draw, and tells the engine which
// framebuffer is the view's (a widget's framebuffer changes when it is resized).
class TRFontPreviewView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TRFontPreviewView(QWidget* parent = nullptr);

    // Called with the context current whenever the view draws.
    void setGlDelegate(std::function<void()> render) { m_render = std::move(render); }
    // Called once the GL context exists.
    void setGlReady(std::function<void()> ready) { m_ready = std::move(ready); }
    std::shared_ptr<velmora::IHostFramebuffer> framebuffer();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    std::function<void()> m_render;
    std::function<void()> m_ready;
};
