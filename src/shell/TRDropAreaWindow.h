#pragma once

#include "shell/TRDropAreaView.h"
#include "shell/TRDropZoneLink.h"
#include "upload/TRFolderListDelegate.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class TRCompositorWatch;
class TRDropZoneEdge;
class TRServerManager;
class TRX11DragWatch;

// The drop zone: a small panel without a frame that hangs under the tray icon (or in the top
// right corner when the tray does not say where its icon is), opened from the tray menu. Tray
// icons on Linux take no drops, so the panel is where files, images, links and texts are
// dropped: on the editor row, a service row or a folder of the maker's cloud. It closes after
// a drop, a moment after a drag left it, on a click and on Escape.
class TRDropAreaWindow : public QWidget, public TRDropZoneLink, public TRFolderListDelegate {
    Q_OBJECT
public:
    struct Environment {
        TRServerManager* folders; // the maker's cloud's folder list, where uploads are built
        TRDropAreaView::Environment view;
        // Whether the desktop composites; none is taken as a compositing desktop.
        TRCompositorWatch* compositor = nullptr;
        // When drags run on the display: the strip at the screen's edge is there only then; none
        // leaves it away.
        TRX11DragWatch* drags = nullptr;
    };

    static constexpr double hideAfterLeaveSeconds = 0.1;

    explicit TRDropAreaWindow(Environment environment);
    ~TRDropAreaWindow() override;

    void setDropzoneDelegate(TRDropZoneProtocol* delegate) { m_view->setDropzoneDelegate(delegate); }
    TRDropAreaView* view() const { return m_view; }

    // The strip at the screen's edge that opens the zone while a drag rests there.
    TRDropZoneEdge* edge() const { return m_edge.get(); }

    // TRDropZoneLink: the zone hangs under the icon, and the strip lies along its edge.
    void setStatusItemView(TRStatusItemView* view) override;
    // Opened by the user: the zone takes the keyboard, so Escape closes it.
    void show() override;
    // Opened under a drag that rests at the screen's edge: the application dragged from keeps
    // the keyboard.
    void showForDrag();
    void hide();
    void hideIfNeeded();

    // TRFolderListDelegate
    void foldersLoaded(const QJsonArray& folders) override;

    // Under the tray icon, centred on it; in the corner of the free area without one.
    static QPoint placement(const QRect& icon, const QSize& size, const QRect& available);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    void open(bool activate);
    // Without a compositing manager the see-through surround would draw black: the window is
    // then shaped to the panel.
    void shape();

    Environment m_env;
    TRDropAreaView* m_view;
    TRStatusItemView* m_statusItemView = nullptr;
    QTimer m_hideTimer;
    std::unique_ptr<TRDropZoneEdge> m_edge;
};
