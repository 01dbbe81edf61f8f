#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSurfaceFormat>

#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// Where the editing engine draws for a widget that Qt paints in software: a GL context of its own
// on an offscreen surface, and a framebuffer that keeps its pixels from frame to frame. What a
// frame drew is read back into an image that the widget paints, so the window presents only the
// rectangle that changed (a GL widget has Qt compose and swap the whole window for every frame,
// which on Mesa's software rasteriser costs far more than the engine's drawing itself).
class TREngineSurface {
public:
    explicit TREngineSurface(const QSurfaceFormat& format);
    ~TREngineSurface();
    TREngineSurface(const TREngineSurface&) = delete;
    TREngineSurface& operator=(const TREngineSurface&) = delete;

    // Makes the context; false when the platform has none to give.
    bool create();
    bool isValid() const;
    QOpenGLContext* context() const;
    // Makes the context current with the framebuffer bound (when there is one).
    bool makeCurrent();
    void doneCurrent();
    // The framebuffer in device pixels: made anew at another size (nothing of the last frame is
    // then in it), which the answer tells. Needs the context current.
    bool resize(const QSize& pixels);
    QSize size() const;
    unsigned framebuffer() const;
    // Copies the framebuffer's pixels within rect (device pixels, from the top left) into the
    // frame; needs the context current.
    void readBack(const QRect& rect);
    // What the framebuffer showed when last read back, top row first.
    const QImage& frame() const { return m_frame; }
    // The whole framebuffer read afresh (not the frame kept from the reads before), top row
    // first; needs the context current.
    QImage readAll();

private:
    QSurfaceFormat m_format;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    QImage m_frame;
    std::vector<unsigned char> m_rows;
};
