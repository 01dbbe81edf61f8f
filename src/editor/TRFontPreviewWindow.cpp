#include "editor/TRFontPreviewWindow.h"

#include "editor/DumbEventsHandler.h"
#include "editor/DumbLogger.h"
#include "editor/DumbTelemetry.h"
#include "editor/TREngineFonts.h"
#include "editor/TREngineImage.h"
#include "editor/TRFontPreviewView.h"

#include <QFile>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

TRFontPreviewWindow::TRFontPreviewWindow(const QRect& frame, std::function<QStringList()> fontPaths)
    : QWidget(nullptr, Qt::FramelessWindowHint)
    , m_fontPaths(std::move(fontPaths))
    , m_glView(new TRFontPreviewView(this))
{
    setObjectName(QStringLiteral("TRFontPreviewWindow"));
    setGeometry(frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_glView);
    m_glView->setGlDelegate([this] { glRender(); });
    m_glView->setGlReady([this] {
        m_glReady = true;
        createEditor();
    });
}

TRFontPreviewWindow::~TRFontPreviewWindow()
{
    if (m_editor && m_glView->context()) {
        // The engine deletes its GL objects with its context current.
        m_glView->makeCurrent();
        m_editor.reset();
        m_glView->doneCurrent();
    }
}

void TRFontPreviewWindow::updateFonts()
{
    createEditor();
}

void TRFontPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    createEditor();
}

void TRFontPreviewWindow::createEditor()
{
    if (!m_glReady)
        return;
    QImage canvas(std::max(1, width()), std::max(1, height()), QImage::Format_RGBA8888);
    canvas.fill(QColor(255, 255, 255, 0));
    const std::optional<TREngineImage> pixels = TREngineImage::fromImage(canvas);
    if (!pixels)
        return;
    m_ppu = 1.0;
    m_glView->makeCurrent();
    // One logger serves every engine: the editor installs its own again with its next image.
    velmora::SetLogger(std::make_shared<DumbLogger>());
    QOpenGLContext* gl = m_glView->context();
    velmora::HostParameters parameters;
    parameters.gl_loader = [gl](const char* name) { return reinterpret_cast<void*>(gl->getProcAddress(name)); };
    parameters.framebuffer = m_glView->framebuffer();
    parameters.events_handler = std::make_shared<DumbEventsHandler>();
    const TREngineFonts fonts(m_fontPaths ? m_fontPaths() : QStringList());
    parameters.fonts = fonts.bytes();
    parameters.window_size
        = velmora::Size(static_cast<std::uint32_t>(m_glView->width()), static_cast<std::uint32_t>(m_glView->height()));
    parameters.properties.color = velmora::Color(1, 0, 0, 1);
    parameters.properties.line_width = velmora::LineWidth(12);
    parameters.properties.shadow = true;
    parameters.tool = velmora::Tool::kText;
    parameters.telemetry = std::make_shared<DumbTelemetry>();
    velmora::CreatedEditor created
        = velmora::CreateEditor(parameters, const_cast<TREngineImage*>(&*pixels), &m_editor);
    if (!created.editor)
        return;
    m_editor = std::move(created.editor);
    ++m_built;
    // A text shape near the lower left corner, the sample typed into it and ended.
    m_editor->Click(velmora::ScreenPoint{m_glView->x() + 8, m_glView->y() + 7});
    for (const uint code : sampleText.toUcs4())
        m_editor->TextTyped(code);
    m_editor->SetModifiers(velmora::modifier::kShift);
    m_editor->KeyPressed(static_cast<std::uint32_t>(velmora::KeyCode::kEnter));
    rescaleEditor();
}

void TRFontPreviewWindow::rescaleEditor()
{
    if (!m_editor)
        return;
    m_glView->makeCurrent();
    const qreal scale = m_glView->devicePixelRatioF();
    m_editor->SetImageScaleFactor(static_cast<float>(0.5 * scale));
    m_editor->SetDisplayScaleFactor(static_cast<float>(scale));
    m_editor->ResizeWindow(velmora::Size(static_cast<std::uint32_t>(std::floor(width() * scale)),
                                         static_cast<std::uint32_t>(std::floor(height() * scale))));
    m_glView->update();
}

void TRFontPreviewWindow::glRender()
{
    if (m_editor)
        m_editor->Render();
}
