#pragma once

#include "velmora/Velmora.h"

#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QOpenGLContext;
class TREngineSurface;

// The view that hosts the editing engine: an engine is built for every image it is given, over
// a compatibility GL context (never core), and every call into it is made with that context
// current. Mouse and keyboard go to the engine in its own terms: y-up device pixels, the
// modifier bits, editing keys and typed code points. The engine draws into a framebuffer of
// its own (TREngineSurface) that keeps its pixels; each frame is read back and painted as the
// widget's content, so the window presents what changed like any other widget.
class TRImageEditorCanvas : public QWidget {
    Q_OBJECT
public:
    struct Environment {
        // The font files of the settings, main font first.
        std::function<QStringList()> fontPaths;
        // Empty: the engine's own editing states.
        std::shared_ptr<velmora::IEditorStatesMaker> statesMaker;
        std::shared_ptr<velmora::ILogger> logger;
        // Called with the reason when an image could not become an engine.
        std::function<void(const QString&)> failed;
        // What a new engine starts with; none: the engine's defaults and the arrow.
        std::function<velmora::EditorProperties()> startProperties;
        std::function<velmora::Tool()> startTool;
        std::shared_ptr<velmora::ITelemetry> telemetry;
        // The brush pointer wears the current colour.
        std::function<bool()> highlightPointer;
    };

    // What the engine reports after a call, delivered once the call has returned.
    enum class EngineEvent { Properties, Tool, UndoRedo, RedimValues, RedimPosition, RedimFinished, Measures };

    TRImageEditorCanvas(Environment env, QWidget* parent = nullptr);
    ~TRImageEditorCanvas() override;

    // The image becomes the new document (now, or once the GL context exists). An image the
    // engine cannot take is refused through the failure callback and the previous one stays.
    // Pixels per point say how large the image is meant to be shown.
    void setImage(const QImage& image, double pixelsPerPoint = 1.0);
    // Inserts a picture centred above the image and fits the whole document into the view;
    // false without an engine, for a bitmap the engine cannot take, or when the engine refuses it.
    bool insertScreenshot(const QImage& image);
    // Gives the engine the window's device pixel ratio when it is not the one it has (a move to
    // a screen of another scale); true when it changed.
    bool applyBackingScale(qreal ratio);
    // The pointer the engine advises where the mouse last was, and the modifiers held.
    void updateCursor();
    bool hasEngine() const { return m_editor != nullptr; }
    // The annotated image; a null image without an engine or when the engine could not write it.
    QImage resultImage();
    // Runs a call into the engine with the context current; false without an engine.
    bool withEngine(const std::function<void(velmora::IEditor&)>& call);

    // The centre of the view in device pixels, as the zoom commands zoom about it.
    velmora::ScreenPoint viewCentre() const;
    // A widget point as the engine sees it: the device pixel under it, columns from the left and
    // rows from the bottom, both from 0 (a view `height` points high).
    static velmora::ScreenPoint enginePoint(const QPointF& point, int height, qreal ratio);
    // Qt's modifiers as the engine's bits (Ctrl is Command, Alt Option, Meta Control).
    static std::uint32_t engineModifiers(Qt::KeyboardModifiers modifiers);
    // The engine's editing key of a Qt key; none for other keys.
    static std::optional<std::uint32_t> engineKey(int key);
    // The modifiers held once this key event is through: X reports the state before a press
    // or release of a modifier key itself.
    static Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event);
    // Whether a drop offers something the editor inserts: image data, or local image files
    // (links to elsewhere are not fetched).
    static bool acceptsDrop(const QMimeData& data);

    void setCapturingText(bool on);
    bool capturingText() const { return m_capturingText; }
    // While a text is being typed, the pasted text goes into it (its line breaks as new lines)
    // and the answer is true; otherwise false and nothing happens.
    bool pasteText(QString text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The engine's host reports here; listeners hear it on the next turn of the event loop, or
    // before the next key is matched to a shortcut if that comes first.
    void reportEngineEvent(EngineEvent event);
    // The engine has a new frame to draw: it is drawn, and what it changed shown, on the next
    // turn of the event loop.
    void requestFrame();

    // The engine's GL context (none before the canvas was first shown, or where the platform
    // has none), made current with the engine's framebuffer bound.
    QOpenGLContext* context() const;
    void makeCurrent();
    void doneCurrent();
    unsigned defaultFramebufferObject() const;
    // The engine's framebuffer, read whole and afresh, a due frame drawn first; device pixels.
    QImage grabFramebuffer();

signals:
    void engineReported(TRImageEditorCanvas::EngineEvent event);
    // A frame was drawn and handed to the window.
    void frameSwapped();
    // The left button came up over the canvas (a click or the end of a drag), with or without an
    // engine; sent before the engine hears it.
    void mouseReleased();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    // The framebuffer still holds the engine's last frame (it is kept between paints and was
    // not made again since).
    bool keepsFrame() const;

private:
    // The context and the framebuffer, made on the first show; then the pending image's engine.
    void initializeGL();
    void resizeGL(int w, int h);
    // The engine's frame into the framebuffer, and what it changed read back into the surface's
    // frame: that rectangle (device pixels from the top left, empty when nothing changed), none
    // without an engine or a context.
    std::optional<QRect> renderFrame();
    QSize pixelSize() const;
    void buildEngine(const QImage& image);
    void releaseEngine();
    velmora::ScreenPoint toEngine(const QPointF& point) const;
    void typeText(const QString& text, bool withLines = false);
    // Tells the listeners what the engine reported since the last time, in order; nothing while
    // a call into the engine is under way.
    void deliverEngineReports();
    void modifiersChanged(Qt::KeyboardModifiers modifiers);

    Environment m_env;
    std::unique_ptr<TREngineSurface> m_surface;
    std::shared_ptr<velmora::IEditor> m_editor;
    std::optional<QImage> m_pending;
    bool m_glReady = false;
    bool m_capturingText = false;
    // The press of a mouse gesture; a move beyond a few pixels makes it a drag.
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    double m_pixelsPerPoint = 1.0;
    // The device pixel ratio the engine was last given; 0 before the first frame of an engine.
    qreal m_appliedRatio = 0;
    // Where the pointer was last seen over the canvas.
    QPointF m_lastMoved;
    bool m_frameRequested = false;
    // Reports of the engine not told yet, and how deep calls into the engine are nested now.
    std::vector<EngineEvent> m_pendingReports;
    int m_engineCalls = 0;
    // A delivery came while the engine was being called: it is made once the call is over.
    bool m_reportsAfterCall = false;
    // False while the engine's frame is drawn and waits for its paint.
    bool m_frameShown = true;
    // The pointer is asked for again after the frame that follows a mouse-up.
    bool m_needsCursorUpdate = false;
    // Qt made a new framebuffer since the last frame: nothing of that frame is in it.
    bool m_framebufferRecreated = true;
};
