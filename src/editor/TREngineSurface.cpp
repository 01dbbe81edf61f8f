#include "editor/TREngineSurface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

TREngineSurface::TREngineSurface(const QSurfaceFormat& format)
    : m_format(format)
{
}

TREngineSurface::~TREngineSurface()
{
    // The framebuffer goes with its context current.
    if (m_framebuffer && m_context && m_surface && m_context->makeCurrent(m_surface.get())) {
        m_framebuffer.reset();
        m_context->doneCurrent();
    }
}

bool TREngineSurface::create()
{
    if (isValid())
        return true;
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(m_format);
    if (!m_context->create()) {
        m_context.reset();
        return false;
    }
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid()) {
        m_surface.reset();
        m_context.reset();
        return false;
    }
    return true;
}

bool TREngineSurface::isValid() const
{
    return m_context && m_surface;
}

QOpenGLContext* TREngineSurface::context() const
{
    return m_context.get();
}

bool TREngineSurface::makeCurrent()
{
    if (!isValid() || !m_context->makeCurrent(m_surface.get()))
        return false;
    if (m_framebuffer)
        m_framebuffer->bind();
    return true;
}

void TREngineSurface::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

bool TREngineSurface::resize(const QSize& pixels)
{
    const QSize wanted = pixels.expandedTo(QSize(1, 1));
    if (m_framebuffer && m_framebuffer->size() == wanted)
        return false;
    m_framebuffer.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(wanted, format);
    m_framebuffer->bind();
    // The window's own format (0xffRRGGBB): Qt paints the frame into the window as a plain copy,
    // where a frame of another format is converted on each paint, spread over Qt's worker
    // threads.
    m_frame = QImage(wanted, QImage::Format_RGB32);
    m_frame.fill(Qt::black);
    return true;
}

QSize TREngineSurface::size() const
{
    return m_framebuffer ? m_framebuffer->size() : QSize();
}

unsigned TREngineSurface::framebuffer() const
{
    return m_framebuffer ? m_framebuffer->handle() : 0;
}

QImage TREngineSurface::readAll()
{
    if (!m_framebuffer || !m_context)
        return {};
    m_framebuffer->bind();
    const QSize size = m_framebuffer->size();
    QImage read(size, QImage::Format_RGBX8888);
    QOpenGLFunctions* gl = m_context->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, read.bits());
    return read.mirrored();
}

void TREngineSurface::readBack(const QRect& rect)
{
    if (!m_framebuffer || !m_context)
        return;
    const QRect area = rect.intersected(QRect(QPoint(0, 0), m_framebuffer->size()));
    if (area.isEmpty())
        return;
    QOpenGLFunctions* gl = m_context->functions();
    m_framebuffer->bind();
    // GL's rows run from the bottom: the rectangle is read into scratch rows of its width and
    // turned the right way up into the frame, each pixel in the frame's format.
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    m_rows.resize(rowBytes * std::size_t(area.height()));
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int height = m_framebuffer->size().height();
    gl->glReadPixels(area.x(), height - area.y() - area.height(), area.width(), area.height(), GL_RGBA,
                     GL_UNSIGNED_BYTE, m_rows.data());
    for (int row = 0; row < area.height(); ++row) {
        const unsigned char* from = m_rows.data() + std::size_t(row) * rowBytes;
        auto* to = reinterpret_cast<quint32*>(m_frame.scanLine(area.y() + area.height() - 1 - row)) + area.x();
        // The engine's frame is opaque: its alpha is not the window's.
        for (int column = 0; column < area.width(); ++column, from += 4)
            to[column] = 0xff000000u | quint32(from[0]) << 16 | quint32(from[1]) << 8 | quint32(from[2]);
    }
}
