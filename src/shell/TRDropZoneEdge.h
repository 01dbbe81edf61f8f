#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class TRDropAreaWindow;
class TRStatusItemView;
class TRX11DragWatch;

// Opens the drop zone while a drag rests at the screen edge that holds the tray icon. X tells a
// program nothing of drags over other programs' windows, and tray icons take no drops, so a strip
// one pixel high along that edge (the top one when the tray does not say where its icon is), kept
// above other windows, stands in for the icon: a drag resting on it half a second opens the zone;
// one that leaves sooner opens nothing; leaving closes the zone a moment later unless the drag
// went into it. Nothing is dropped on the strip itself. The strip is there only while a drag
// runs on the display (the drag watch says when): at any other time clicks on that row of
// pixels reach what lies below. It shows the pixels that were under it when it came: a
// transparent window is black where no compositor runs, and captures would show that line.
class TRDropZoneEdge : public QWidget {
    Q_OBJECT
public:
    static constexpr int openDelayMs = 500;
    static constexpr int closeDelayMs = 100;
    static constexpr int thickness = 1;

    // Without a drag watch the strip never shows.
    TRDropZoneEdge(TRDropAreaWindow& zone, TRX11DragWatch* drags);
    ~TRDropZoneEdge() override;

    // The strip goes to the edge of the icon's screen nearest to it, whenever a drag starts.
    void follow(TRStatusItemView* view);
    // Along the top of the screen, or along its bottom for an icon in the lower half.
    static QRect edgeRect(const QRect& icon, const QRect& screen);

    bool isOpeningPending() const { return m_openTimer.isActive(); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void closeDropWindow();
    // Shown while a drag runs (once the icon is known), hidden at any other time.
    void dragging(bool running);

    TRDropAreaWindow& m_zone;
    TRX11DragWatch* m_drags;
    TRStatusItemView* m_view = nullptr;
    bool m_following = false;
    QTimer m_openTimer;
    QTimer m_closeTimer;
    QPixmap m_under;
};
