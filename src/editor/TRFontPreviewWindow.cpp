#include "editor/TRFontPreviewWindow.h"

#include "editor/DumbEventsHandler.h"
#include "editor/DumbLogger.h"
#include "editor/DumbTelemetry.h"
#include "editor/TREngineImage.h"
#include "editor/TRFontPreviewView.h"
#include "velmora/KeyCode.h"
#include "velmora/Log.h"
#include "velmora/ModifierMask.h"
#include "velmora/Tool.h"
#include "velmora/editing/EditorFactory.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/render/gl/ActivationFactory.h"
#include "velmora/text/FontCollection.h"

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

bool TRFontPreviewWindow::readFonts(velmora::FontCollection& collection, const QStringList& paths)
{
    bool any = false;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        any = collection.AddFont(bytes.constData(), static_cast<std::size_t>(bytes.size())) || any;
    }
    return any;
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
    auto events = std::make_shared<DumbEventsHandler>();
    QOpenGLContext* gl = m_glView->context();
    velmora::ActivationFactory activations(
        [gl](const char* name) { return reinterpret_cast<void*>(gl->getProcAddress(name)); }, 0,
        m_glView->framebuffer(), events);
    const std::shared_ptr<velmora::IActivation> activation = activations.CreateActivation();
    if (!activation)
        return;
    velmora::FontCollection fonts;
    if (!readFonts(fonts, m_fontPaths ? m_fontPaths() : QStringList()))
        return;
    m_editor.reset();
    const velmora::Size view(static_cast<std::uint32_t>(m_glView->width()),
                             static_cast<std::uint32_t>(m_glView->height()));
    velmora::EditorProperties properties;
    properties.color = velmora::Color(1, 0, 0, 1);
    properties.line_width = velmora::LineWidth(12);
    properties.shadow = true;
    velmora::EditorFactory factory(activation, view, properties, static_cast<std::uint32_t>(velmora::Tool::kText),
                                   velmora::ModifierBindings(), velmora::TimerIntervals(), fonts.GetFontChain(),
                                   std::make_shared<DumbTelemetry>(), std::make_shared<velmora::EditorStatesMaker>());
    m_editor = factory.CreateEditor(const_cast<TREngineImage*>(&*pixels));
    if (!m_editor)
        return;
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
