#include "editor/TRImageEditorCanvas.h"

#include "editor/TRCanvasHost.h"
#include "editor/TREngineFonts.h"
#include "editor/TREngineImage.h"
#include "editor/TREngineSurface.h"
#include "editor/TRImageEditorColorBridge.h"
#include "editor/TRImageEditorCursorBridge.h"
#include "editor/TRImageEditorImageBridge.h"
#include "foundation/TRNativePath.h"
#include "foundation/TRRegularFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QOpenGLContext>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

// A press that moves no further than this (device-independent pixels) stays a click.
constexpr qreal dragThreshold = 3.0;

QSurfaceFormat compatibilityFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL) {
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setVersion(2, 1);
    }
    format.setAlphaBufferSize(8);
    format.setStencilBufferSize(8);
    return format;
}

} // namespace

TRImageEditorCanvas::TRImageEditorCanvas(Environment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_surface(std::make_unique<TREngineSurface>(compatibilityFormat()))
{
    // Every pixel is the engine's frame: nothing to clear under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // The pointer follows what lies under it, also while no button is held.
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

TRImageEditorCanvas::~TRImageEditorCanvas()
{
    releaseEngine();
}

QOpenGLContext* TRImageEditorCanvas::context() const
{
    return m_surface->isValid() ? m_surface->context() : nullptr;
}

void TRImageEditorCanvas::makeCurrent()
{
    m_surface->makeCurrent();
}

void TRImageEditorCanvas::doneCurrent()
{
    m_surface->doneCurrent();
}

unsigned TRImageEditorCanvas::defaultFramebufferObject() const
{
    return m_surface->framebuffer();
}

QSize TRImageEditorCanvas::pixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(int(std::max(1.0, std::floor(width() * ratio))), int(std::max(1.0, std::floor(height() * ratio))));
}

void TRImageEditorCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_glReady)
        initializeGL();
}

void TRImageEditorCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The framebuffer is made anew at the next frame, at the new size.
    m_framebufferRecreated = true;
}

void TRImageEditorCanvas::requestFrame()
{
    // The engine asks once a change is made; the frame comes on the next turn of the event
    // loop, however many changes came before it.
    if (m_frameRequested)
        return;
    m_frameRequested = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_frameRequested = false;
            if (!isVisible())
                return update();
            const std::optional<QRect> changed = renderFrame();
            if (!changed)
                return;
            // Only what the frame changed goes to the window.
            const qreal ratio = devicePixelRatioF();
            const QRect points = QRectF(QPointF(changed->topLeft()) / ratio, QSizeF(changed->size()) / ratio)
                                     .toAlignedRect();
            if (!points.isEmpty()) {
                // The frame is drawn already: the paint only shows it.
                m_frameShown = false;
                update(points);
            }
        },
        Qt::QueuedConnection);
}

std::optional<QRect> TRImageEditorCanvas::renderFrame()
{
    if (!m_glReady || !m_surface->isValid() || !m_surface->makeCurrent())
        return std::nullopt;
    if (m_surface->resize(pixelSize())) {
        m_framebufferRecreated = true;
        resizeGL(width(), height());
    }
    if (!m_editor)
        return std::nullopt;
    // A move to a screen of another scale shows first in the frame drawn there.
    applyBackingScale(devicePixelRatioF());
    m_editor->Render();
    m_framebufferRecreated = false;
    // What the frame changed, else all of it, is read back: rows from the top.
    const QRect whole(QPoint(0, 0), m_surface->size());
    QRect changed = whole;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    if (m_editor->GetLastFrameChange(&x, &y, &w, &h))
        changed = w > 0 && h > 0 ? QRect(x, whole.height() - y - h, w, h).intersected(whole) : QRect();
    if (!changed.isEmpty())
        m_surface->readBack(changed);
    if (m_needsCursorUpdate) {
        m_needsCursorUpdate = false;
        // After the frame: the pointer's question is another engine call with its own context use.
        QMetaObject::invokeMethod(this, &TRImageEditorCanvas::updateCursor, Qt::QueuedConnection);
    }
    return changed;
}

void TRImageEditorCanvas::paintEvent(QPaintEvent* event)
{
    // A paint asked for by anything but the engine (a show, an expose, an update of the widget)
    // draws what is due first; after the engine's own frame that is nothing.
    const bool drawn = m_frameShown ? renderFrame().has_value() : true;
    m_frameShown = true;
    QPainter painter(this);
    const QImage& frame = m_surface->frame();
    if (frame.isNull() || !m_editor) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // The frame is in device pixels, the painter's rectangles in the widget's points.
    const qreal ratio = devicePixelRatioF();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : event->region()) {
        const QRectF source(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
        painter.drawImage(QRectF(rect), frame, source);
    }
    if (drawn)
        emit frameSwapped();
}

QImage TRImageEditorCanvas::grabFramebuffer()
{
    if (!renderFrame())
        return {};
    return m_surface->readAll();
}

void TRImageEditorCanvas::releaseEngine()
{
    if (!m_editor)
        return;
    // The engine deletes its GL objects: its context must be current.
    if (context())
        makeCurrent();
    m_editor.reset();
    if (context())
        doneCurrent();
}

void TRImageEditorCanvas::setImage(const QImage& image, double pixelsPerPoint)
{
    m_pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
    if (!m_glReady) {
        m_pending = image;
        return;
    }
    buildEngine(image);
    update();
}

void TRImageEditorCanvas::initializeGL()
{
    if (!m_surface->create()) {
        if (m_env.failed)
            m_env.failed(QStringLiteral("Failed to create an OpenGL context"));
        return;
    }
    m_glReady = true;
    m_surface->makeCurrent();
    m_surface->resize(pixelSize());
    m_framebufferRecreated = true;
    if (m_pending) {
        const QImage image = *m_pending;
        m_pending.reset();
        buildEngine(image);
    }
}

void TRImageEditorCanvas::buildEngine(const QImage& image)
{
    const auto fail = [this](const QString& reason) {
        if (m_env.failed)
            m_env.failed(reason);
    };
    const std::optional<TREngineImage> pixels = TREngineImage::fromImage(image);
    if (!pixels)
        return fail(QStringLiteral("Failed to load image"));
    makeCurrent();
    if (m_env.logger)
        velmora::SetLogger(m_env.logger);
    auto host = std::make_shared<TRCanvasHost>(this);
    QOpenGLContext* gl = context();
    velmora::HostParameters parameters;
    parameters.gl_loader = [gl](const char* name) { return reinterpret_cast<void*>(gl->getProcAddress(name)); };
    parameters.framebuffer = host;
    parameters.events_handler = host;
    const TREngineFonts fonts(m_env.fontPaths ? m_env.fontPaths() : QStringList());
    parameters.fonts = fonts.bytes();
    const qreal ratio = devicePixelRatioF();
    parameters.window_size = velmora::Size(static_cast<std::uint32_t>(std::max(1.0, std::floor(width() * ratio))),
                                           static_cast<std::uint32_t>(std::max(1.0, std::floor(height() * ratio))));
    parameters.properties = m_env.startProperties ? m_env.startProperties() : velmora::EditorProperties();
    parameters.tool = m_env.startTool ? m_env.startTool() : velmora::Tool::kArrow;
    parameters.telemetry = m_env.telemetry;
    parameters.states_maker = m_env.statesMaker;
    // The previous document goes before the next is made.
    velmora::CreatedEditor created
        = velmora::CreateEditor(parameters, const_cast<TREngineImage*>(&*pixels), &m_editor);
    switch (created.failure) {
    case velmora::CreationFailure::kNone:
        break;
    case velmora::CreationFailure::kActivation:
        return fail(QStringLiteral("Failed to load activition"));
    case velmora::CreationFailure::kFonts:
        return fail(QStringLiteral("Failed to load fonts"));
    case velmora::CreationFailure::kEditor:
        return fail(QStringLiteral("Failed to create image editor"));
    }
    m_editor = std::move(created.editor);
    if (!m_editor)
        return fail(QStringLiteral("Failed to create image editor"));
    m_appliedRatio = 0;
    applyBackingScale(ratio);
    m_editor->Fit();
    // The window's controls show what the new engine starts with.
    reportEngineEvent(EngineEvent::Tool);
    reportEngineEvent(EngineEvent::Properties);
}

bool TRImageEditorCanvas::withEngine(const std::function<void(velmora::IEditor&)>& call)
{
    if (!m_editor)
        return false;
    makeCurrent();
    ++m_engineCalls;
    struct Left {
        TRImageEditorCanvas& canvas;
        ~Left()
        {
            if (--canvas.m_engineCalls == 0 && std::exchange(canvas.m_reportsAfterCall, false))
                QMetaObject::invokeMethod(&canvas, &TRImageEditorCanvas::deliverEngineReports, Qt::QueuedConnection);
        }
    } left{*this};
    call(*m_editor);
    return true;
}

QImage TRImageEditorCanvas::resultImage()
{
    QImage result;
    withEngine([this, &result](velmora::IEditor& editor) {
        velmora::MemoryImageWriter writer;
        const velmora::ResultCode written = editor.WriteResultImage(&writer, false);
        // A failed export may leave the writer begun, holding transparent pixels: never the image.
        if (velmora::result::IsFailure(written)) {
            if (m_env.logger)
                m_env.logger->LogCritical("[TRImageEditorCanvas] The image was not written correctly: result "
                                          + std::to_string(written));
            return;
        }
        result = TRImageEditorImageBridge::bitmapFromWriter(writer);
    });
    return result;
}

bool TRImageEditorCanvas::insertScreenshot(const QImage& image)
{
    std::optional<TREngineImage> pixels = TREngineImage::fromImage(image);
    if (!pixels)
        return false;
    velmora::ResultCode inserted = velmora::result::kExpired;
    withEngine([&pixels, &inserted](velmora::IEditor& editor) {
        inserted = editor.InsertScreenshot(&*pixels, velmora::ScreenshotPlacement::kBelowCentred);
        editor.Fit();
    });
    update();
    return !velmora::result::IsFailure(inserted);
}

bool TRImageEditorCanvas::applyBackingScale(qreal ratio)
{
    if (!m_editor || ratio <= 0 || ratio == m_appliedRatio)
        return false;
    if (m_appliedRatio != 0 && m_env.logger)
        m_env.logger->LogInformation("WBSF changed!");
    m_appliedRatio = ratio;
    if (QOpenGLContext::currentContext() != context())
        makeCurrent();
    const auto scale = static_cast<float>(ratio);
    m_editor->SetImageScaleFactor(static_cast<float>(ratio / m_pixelsPerPoint));
    m_editor->SetBackingScaleFactor(scale);
    m_editor->SetDisplayScaleFactor(scale);
    m_editor->ResizeWindow(velmora::Size(static_cast<std::uint32_t>(std::max(1.0, std::floor(width() * ratio))),
                                         static_cast<std::uint32_t>(std::max(1.0, std::floor(height() * ratio)))));
    return true;
}

void TRImageEditorCanvas::resizeGL(int w, int h)
{
    if (!m_editor)
        return;
    const qreal ratio = devicePixelRatioF();
    m_editor->ResizeWindow(velmora::Size(static_cast<std::uint32_t>(std::max(1.0, std::floor(w * ratio))),
                                         static_cast<std::uint32_t>(std::max(1.0, std::floor(h * ratio)))));
}

bool TRImageEditorCanvas::keepsFrame() const
{
    return !m_framebufferRecreated;
}

void TRImageEditorCanvas::updateCursor()
{
    if (!isVisible())
        return;
    std::optional<QCursor> cursor;
    const bool highlight = m_env.highlightPointer && m_env.highlightPointer();
    withEngine([&](velmora::IEditor& editor) {
        std::uint32_t code = 0;
        std::uint16_t brush = 0;
        float zoom = 1.0f;
        editor.CursorForLocation(toEngine(m_lastMoved), &code, &brush, &zoom);
        // The brush ring shows the stroke as wide as it is drawn at this zoom, in points.
        const int diameter = static_cast<int>(std::lround(brush * zoom / devicePixelRatioF()));
        const QColor current = TRImageEditorColorBridge::colorFromVelmoraColor(editor.GetProperties().color);
        cursor = TRImageEditorCursorBridge::cursorForVelmoraCursor(
            code, diameter, TRImageEditorCursorBridge::outerPinColor(highlight, current));
    });
    if (cursor)
        setCursor(*cursor);
}

velmora::ScreenPoint TRImageEditorCanvas::viewCentre() const
{
    const qreal ratio = devicePixelRatioF();
    return velmora::ScreenPoint{static_cast<std::int32_t>(width() / 2.0 * ratio),
                                static_cast<std::int32_t>(height() / 2.0 * ratio)};
}

velmora::ScreenPoint TRImageEditorCanvas::enginePoint(const QPointF& point, int height, qreal ratio)
{
    // Qt counts rows from the top, the engine from the bottom, both from 0: the device row under
    // the point, counted from the last one. The top row is the engine's highest row, not one
    // beyond the view.
    const auto rows = static_cast<std::int32_t>(std::floor(height * ratio));
    const auto row = static_cast<std::int32_t>(std::floor(point.y() * ratio));
    return velmora::ScreenPoint{static_cast<std::int32_t>(point.x() * ratio), rows - 1 - row};
}

velmora::ScreenPoint TRImageEditorCanvas::toEngine(const QPointF& point) const
{
    return enginePoint(point, height(), devicePixelRatioF());
}

std::uint32_t TRImageEditorCanvas::engineModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint32_t mask = 0;
    if (modifiers & Qt::ControlModifier)
        mask |= velmora::modifier::kCommand;
    if (modifiers & Qt::AltModifier)
        mask |= velmora::modifier::kOption;
    if (modifiers & Qt::ShiftModifier)
        mask |= velmora::modifier::kShift;
    if (modifiers & Qt::MetaModifier)
        mask |= velmora::modifier::kControl;
    return mask;
}

std::optional<std::uint32_t> TRImageEditorCanvas::engineKey(int key)
{
    using velmora::KeyCode;
    switch (key) {
    case Qt::Key_Escape:
        return static_cast<std::uint32_t>(KeyCode::kEscape);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return static_cast<std::uint32_t>(KeyCode::kEnter);
    case Qt::Key_Left:
        return static_cast<std::uint32_t>(KeyCode::kLeft);
    case Qt::Key_Right:
        return static_cast<std::uint32_t>(KeyCode::kRight);
    case Qt::Key_Up:
        return static_cast<std::uint32_t>(KeyCode::kUp);
    case Qt::Key_Down:
        return static_cast<std::uint32_t>(KeyCode::kDown);
    case Qt::Key_Backspace:
        return static_cast<std::uint32_t>(KeyCode::kBackspace);
    case Qt::Key_Delete:
        return static_cast<std::uint32_t>(KeyCode::kDelete);
    default:
        return std::nullopt;
    }
}

void TRImageEditorCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position();
    m_dragging = false;
    withEngine([event](velmora::IEditor& editor) { editor.SetModifiers(engineModifiers(event->modifiers())); });
}

void TRImageEditorCanvas::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMoved = event->position();
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        if (event->buttons() == Qt::NoButton)
            updateCursor();
        return QWidget::mouseMoveEvent(event);
    }
    const QPointF at = event->position();
    if (!m_dragging && (at - *m_pressAt).manhattanLength() < dragThreshold)
        return;
    withEngine([&](velmora::IEditor& editor) {
        if (!m_dragging)
            editor.BeginDrag(toEngine(*m_pressAt));
        editor.Drag(toEngine(at));
    });
    m_dragging = true;
}

void TRImageEditorCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseReleased();
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return QWidget::mouseReleaseEvent(event);
    const QPointF at = event->position();
    withEngine([&](velmora::IEditor& editor) {
        if (m_dragging)
            editor.EndDrag(toEngine(at));
        else
            editor.Click(toEngine(at));
    });
    m_pressAt.reset();
    m_dragging = false;
    m_lastMoved = at;
    m_needsCursorUpdate = true;
    // The frame after the gesture asks for the pointer again; the window shows only what that
    // frame changed (a repaint of the whole canvas at every mouse-up painted more pixels than
    // all the frames of the drag).
    requestFrame();
}

void TRImageEditorCanvas::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

Qt::KeyboardModifiers TRImageEditorCanvas::modifiersAfter(const QKeyEvent& event)
{
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Control:
        own = Qt::ControlModifier;
        break;
    case Qt::Key_Shift:
        own = Qt::ShiftModifier;
        break;
    case Qt::Key_Alt:
        own = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        own = Qt::MetaModifier;
        break;
    default:
        return event.modifiers();
    }
    Qt::KeyboardModifiers held = event.modifiers();
    held.setFlag(own, event.type() == QEvent::KeyPress);
    return held;
}

void TRImageEditorCanvas::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    withEngine([modifiers](velmora::IEditor& editor) { editor.SetModifiers(engineModifiers(modifiers)); });
    updateCursor();
}

void TRImageEditorCanvas::keyPressEvent(QKeyEvent* event)
{
    if (m_editor && isModifierKey(event->key()))
        return modifiersChanged(modifiersAfter(*event));
    const bool handled = withEngine([event, this](velmora::IEditor& editor) {
        editor.SetModifiers(engineModifiers(event->modifiers()));
        if (const auto key = engineKey(event->key()))
            editor.KeyPressed(*key);
        else if (m_capturingText && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            typeText(event->text());
    });
    if (!handled)
        QWidget::keyPressEvent(event);
}

void TRImageEditorCanvas::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_editor)
        return QWidget::keyReleaseEvent(event);
    modifiersChanged(modifiersAfter(*event));
}

bool TRImageEditorCanvas::event(QEvent* event)
{
    // A key is matched to the menus' shortcuts after this: they are told what the engine
    // reported first, so that keys typed ahead of a busy editor (Escape then Ctrl+Z) find Undo as
    // the previous key left it, not as it was before.
    if (event->type() == QEvent::ShortcutOverride)
        deliverEngineReports();
    // Touchpad pinches, where the X server reports gestures (XInput 2.4); rotation and swipes
    // mean nothing to the editor.
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && withEngine([&](velmora::IEditor& editor) {
                editor.SetZoom(static_cast<float>(1.0 + gesture->value()), toEngine(gesture->position()));
            })) {
            update();
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

namespace {

bool isImageFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QByteArray suffix = QFileInfo(url.toLocalFile()).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

} // namespace

bool TRImageEditorCanvas::acceptsDrop(const QMimeData& data)
{
    if (data.hasImage())
        return true;
    for (const QUrl& url : data.urls())
        if (isImageFile(url))
            return true;
    return false;
}

void TRImageEditorCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_editor && event->mimeData() && acceptsDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRImageEditorCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_editor && event->mimeData() && acceptsDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TRImageEditorCanvas::dropEvent(QDropEvent* event)
{
    // Only what the drag was accepted for arrives: an image, or local image files; a refused
    // drag released over the canvas inserts nothing.
    const QMimeData* data = event->mimeData();
    if (!m_editor || !data || !acceptsDrop(*data))
        return event->ignore();
    bool inserted = false;
    QStringList unreadable;
    if (data->hasImage()) {
        inserted = insertScreenshot(qvariant_cast<QImage>(data->imageData()));
    } else {
        for (const QUrl& url : data->urls()) {
            if (!isImageFile(url))
                continue;
            // Only a regular file is read: a FIFO would hold the window until someone writes to it.
            const QString path = TRNativePath::localFile(url);
            const std::unique_ptr<QFile> file = TRRegularFile::open(path);
            QImage image;
            if (file) {
                QImageReader reader(file.get());
                reader.setAutoTransform(true);
                image = reader.read();
            }
            if (insertScreenshot(image))
                inserted = true;
            else
                unreadable << QFileInfo(path).fileName();
        }
    }
    if (!unreadable.isEmpty() && m_env.failed)
        m_env.failed(QStringLiteral("Failed to load image: %1").arg(unreadable.join(QStringLiteral(", "))));
    if (!inserted)
        return event->ignore();
    event->acceptProposedAction();
}

void TRImageEditorCanvas::wheelEvent(QWheelEvent* event)
{
    const QPoint notches = event->angleDelta();
    const bool handled = !notches.isNull() && withEngine([&](velmora::IEditor& editor) {
        if (event->modifiers() & Qt::ControlModifier) {
            // A notch up zooms in by a tenth about the pointer; down zooms out.
            editor.SetZoom(std::pow(1.1f, static_cast<float>(notches.y()) / 120.0f), toEngine(event->position()));
            return;
        }
        // Touchpads say how far in pixels; a wheel notch moves 40 points.
        const QPointF moved = event->pixelDelta().isNull() ? QPointF(notches) / 3.0 : QPointF(event->pixelDelta());
        const qreal ratio = devicePixelRatioF();
        const velmora::Measures measures = editor.GetMeasures();
        if (moved.x() != 0 && measures.horizontal_scroll)
            editor.ScrollX(measures.x - static_cast<std::int32_t>(moved.x() * ratio));
        if (moved.y() != 0 && measures.vertical_scroll)
            editor.ScrollY(measures.y - static_cast<std::int32_t>(moved.y() * ratio));
    });
    if (!handled)
        return QWidget::wheelEvent(event);
    update();
    event->accept();
}

void TRImageEditorCanvas::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text arrives whole (a dead-key accent, an input method's candidate): only the
    // committed string is typed, the preedit stays with the input method.
    if (m_capturingText && !event->commitString().isEmpty())
        withEngine([&](velmora::IEditor&) { typeText(event->commitString()); });
    event->accept();
}

QVariant TRImageEditorCanvas::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return m_capturingText;
    return QWidget::inputMethodQuery(query);
}

void TRImageEditorCanvas::typeText(const QString& text, bool withLines)
{
    if (!m_editor)
        return;
    for (const char32_t codePoint : text.toUcs4()) {
        // Control characters come as their own keys, never as typed text; a pasted text keeps
        // its line breaks.
        const bool lineBreak = withLines && codePoint == U'\n';
        if (!lineBreak && (codePoint < 0x20 || codePoint == 0x7f))
            continue;
        m_editor->TextTyped(static_cast<std::uint32_t>(codePoint));
    }
}

bool TRImageEditorCanvas::pasteText(QString text)
{
    if (!m_capturingText)
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.isEmpty() && withEngine([&](velmora::IEditor&) { typeText(text, true); }))
        update();
    return true;
}

void TRImageEditorCanvas::reportEngineEvent(EngineEvent event)
{
    // Kept for later: the listener may call the engine, which is still inside the call that
    // reported. Told on the next turn of the event loop, or before the next key if that is sooner.
    m_pendingReports.push_back(event);
    if (m_pendingReports.size() == 1)
        QMetaObject::invokeMethod(this, &TRImageEditorCanvas::deliverEngineReports, Qt::QueuedConnection);
}

void TRImageEditorCanvas::deliverEngineReports()
{
    if (m_pendingReports.empty())
        return;
    // Asked for from a loop run inside a call into the engine: once that call is over.
    if (m_engineCalls > 0) {
        m_reportsAfterCall = true;
        return;
    }
    // What the listeners' own calls report meanwhile waits for the next delivery, after these.
    const std::vector<EngineEvent> reports = std::exchange(m_pendingReports, {});
    const QPointer<TRImageEditorCanvas> alive(this);
    for (const EngineEvent event : reports) {
        if (!alive)
            return;
        emit engineReported(event);
    }
}

void TRImageEditorCanvas::setCapturingText(bool on)
{
    m_capturingText = on;
    setAttribute(Qt::WA_InputMethodEnabled, true);
}
