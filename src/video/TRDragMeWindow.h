#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class TRDraggingButton;
class TRDragMeWindowImageGeneratorProtocol;
class TRNotificationCenter;

// The narrow handle at the video viewer's right edge from which the user drags the recording
// out of the program. Pulling it more than five points (across plus down) starts a drag that
// carries the kept part of the movie as a file of its own, named by the viewer's title, in a
// new private folder among the files handed to other programs; the file is written while the
// drag goes on and the drop target gets it once complete. While the drag is outside the
// program the viewer shrinks to its miniature; after a drop the viewer closes ("hide video
// window" is posted), after a cancel it comes back. One drag per press.
class TRDragMeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowWidth = 24;
    static constexpr int windowHeight = 140;
    // How far the pointer moves, across plus down, before a press becomes a drag.
    static constexpr int dragDistance = 5;

    // handedOutDir: where files for other programs go (private folders are made inside).
    TRDragMeWindow(TRNotificationCenter* notifications, QString handedOutDir, QWidget* parent = nullptr);

    void setSenderDelegate(TRDragMeWindowImageGeneratorProtocol* delegate) { m_senderDelegate = delegate; }
    void setVideoPath(const QString& path) { m_videoPath = path; }
    TRDraggingButton* button() const { return m_button; }

    // Whether a pointer moved from the press to here starts a drag.
    static bool startsDrag(const QPoint& pressedAt, const QPoint& now);
    // Hides the handle and takes away its hover look.
    void orderOut();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void dragOnEvent();

    TRNotificationCenter* m_notifications;
    QString m_handedOutDir;
    TRDragMeWindowImageGeneratorProtocol* m_senderDelegate = nullptr;
    TRDraggingButton* m_button;
    QString m_videoPath;
    QPoint m_pointerAtMouseDown;
    bool m_pressed = false;
    // Set when a drag ends; the next press clears it.
    bool m_dragHandled = false;
};
