#pragma once

#include "velmora/IEditor.h"
#include "velmora/ScreenPoint.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {
class IEditorStatesMaker;
class ILogger;
} // namespace velmora

// The view that hosts the editing engine: an engine is built for every image it is given, over
// a compatibility GL context (never core), and every call into it is made with that context
// current. Mouse and keyboard go to the engine in its own terms: y-up device pixels, the
// modifier bits, editing keys and typed code points.
class TRImageEditorCanvas : public QOpenGLWidget {
    Q_OBJECT
public:
    struct Environment {
        // The font files of the settings, main font first.
        std::function<QStringList()> fontPaths;
        std::shared_ptr<velmora::IEditorStatesMaker> statesMaker;
        std::shared_ptr<velmora::ILogger> logger;
        // Called with the reason when an image could not become an engine.
        std::function<void(const QString&)> failed;
        // What a new engine starts with; none: the engine's defaults and the arrow.
        std::function<velmora::EditorProperties()> startProperties;
        std::function<std::uint32_t()> startTool;
    };

    // What the engine reports after a call, delivered once the call has returned.
    enum class EngineEvent { Properties, Tool, UndoRedo, RedimValues, RedimPosition, RedimFinished };

    TRImageEditorCanvas(Environment env, QWidget* parent = nullptr);
    ~TRImageEditorCanvas() override;

    // The image becomes the new document (now, or once the GL context exists). An image the
    // engine cannot take is refused through the failure callback and the previous one stays.
    void setImage(const QImage& image);
    bool hasEngine() const { return m_editor != nullptr; }
    // The annotated image; a null image without an engine or when the engine wrote none.
    QImage resultImage();
    // Runs a call into the engine with the context current; false without an engine.
    bool withEngine(const std::function<void(velmora::IEditor&)>& call);

    // A widget point as the engine sees it: device pixels, origin at the bottom left.
    // The centre of the view in device pixels, as the zoom commands zoom about it.
    velmora::ScreenPoint viewCentre() const;
    static velmora::ScreenPoint enginePoint(const QPointF& point, int height, qreal ratio);
    // Qt's modifiers as the engine's bits (Ctrl is Command, Alt Option, Meta Control).
    static std::uint32_t engineModifiers(Qt::KeyboardModifiers modifiers);
    // The engine's editing key of a Qt key; none for other keys.
    static std::optional<std::uint32_t> engineKey(int key);

    void setCapturingText(bool on);
    bool capturingText() const { return m_capturingText; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The engine's host reports here; listeners hear it on the next turn of the event loop.
    void reportEngineEvent(EngineEvent event);

signals:
    void engineReported(TRImageEditorCanvas::EngineEvent event);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void buildEngine(const QImage& image);
    void releaseEngine();
    velmora::ScreenPoint toEngine(const QPointF& point) const;
    void typeText(const QString& text);

    Environment m_env;
    std::shared_ptr<velmora::IEditor> m_editor;
    std::optional<QImage> m_pending;
    bool m_glReady = false;
    bool m_capturingText = false;
    // The press of a mouse gesture; a move beyond a few pixels makes it a drag.
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
};
