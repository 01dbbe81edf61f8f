#pragma once

#include "editor/TRImageEditorBars.h"
#include "editor/TRImageEditorCanvas.h"
#include "widgets/TRCustomTopbarWindow.h"

class TRApplicationMenuActions;
class TRImageEditorBotbar;
class TRImageEditorMenu;
class TRImageEditorToolbarDelegate;
class TRImageEditorTopbar;
class TRImageEditorWindowDelegate;
class TRNotificationCenter;
class TRScroller;

#include <QSize>
#include <QSizeF>
#include <QWidget>

// The editor window: a window with the drawn title bar, which carries the top bar (title
// field, file type, undo, save, upload, export); below it the editor's menu, the canvas and the
// bottom bar. Sized for the image and the screen; the image is fitted again after every resize.
// It answers the controller as the editor's bars, handing each request to the bar it concerns.
class TRImageEditorWindow : public TRCustomTopbarWindow, public TRImageEditorBars {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 770;
    static constexpr int minimumHeight = 402;
    // Room under and over the canvas for the bottom bar and the title bar.
    static constexpr int barsHeight = 38 + 32;

    // The canvas is made as the window's child and stays so: its GL context belongs to the window.
    explicit TRImageEditorWindow(TRImageEditorCanvas::Environment canvas);

    // The window size for an image of this point size on a screen of that size: the image
    // scaled down to leave 64 points at each side and 48 above and below the bars, never
    // smaller than the minimum.
    static QSize sizeForImage(const QSizeF& image, const QSizeF& screen);
    // Cut to the screen where the screen has less than 200 points to spare in a dimension.
    static QSize limitToScreen(const QSize& size, const QSizeF& screen);

    TRImageEditorCanvas& canvas() { return *m_canvas; }
    // Sizes the window for the image, on its screen, and centres it there.
    void placeForImage(const QSizeF& image, QScreen* screen);

    // The controller, and the menu bar whose commands go to it.
    void setDelegates(TRImageEditorWindowDelegate* window, TRImageEditorToolbarDelegate* toolbar,
                      TRApplicationMenuActions* application);
    TRImageEditorMenu* menu() const { return m_menu; }
    // The bars, once they are there; none before.
    TRImageEditorBars* bars() const { return m_bars; }
    void setBars(TRImageEditorBars* bars) { m_bars = bars; }
    // Puts the bottom bar under the canvas; the window then answers as the bars. The notification
    // centre (may be null) tells the bar of another external editor.
    void addBottomBar(TRImageEditorToolbarDelegate& toolbar, std::function<int()> filetype,
                      TRNotificationCenter* notifications = nullptr);
    TRImageEditorBotbar* bottomBar() const { return m_botbar; }
    // Puts the top bar into the title bar. savedFiletype: the settings' file type; the
    // notification centre (may be null) hears the title field ask to drop the editor's selections.
    void addTopBar(TRImageEditorToolbarDelegate& toolbar, std::function<int()> savedFiletype,
                   TRNotificationCenter* notifications);
    TRImageEditorTopbar* topBar() const { return m_topbar; }
    // The scroll bars over the canvas, as the controller reads the engine's measures: the
    // position (0 to 1) and the visible share of the image per axis, hidden where the image fits.
    void syncHScrollPosition(double position, double proportion);
    void syncVScrollPosition(double position, double proportion);
    void syncHScrollVisibility(bool visible);
    void syncVScrollVisibility(bool visible);
    TRScroller* hScroller() const { return m_hScroller; }
    TRScroller* vScroller() const { return m_vScroller; }
    // The engine's undo state changed: the undo items follow it.
    void undoStateChanged();

    // The document's title: in the title field, and as the desktop's name for the window (task
    // bars and window lists show it).
    void setTitle(const QString& title);
    // Where the export menu opens, in the window's coordinates: under the Upload button's
    // left end; the window's top-right corner without a top bar.
    QPoint topToolbarExportCorner() const;
    // The top bar's file type: chosen, set, or taken again from the settings.
    void setFiletype(int filetype);
    void restoreFiletype();
    void setExportEnabled(bool enabled);
    // Lite mode hides the top bar's buttons (the title and the upload stay); true while it does.
    bool isTopPanelIsHidden() const;

    // TRImageEditorBars.
    void startRenaming() override;
    void stopRenaming() override;
    bool isTitleInFocus() const override;
    int filetype() const override;
    void liteModeInZemla() override;
    void highlightVelmoraTool(velmora::Tool tool) override;
    void activatePrimWithTitle(const QString& name) override;
    void setEditorColor(const QColor& color) override;
    void setLineWidth(double width) override;
    QPoint bottomToolbarTopLeftCorner() const override;

public slots:
    // The first responder's paste and copy, when no text field takes them.
    void paste();
    void copy();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeContentView();
    void titleEdited();
    void placeScrollers();

    // Made before the canvas, which is made inside it and never moves.
    QWidget* m_content;
    TRImageEditorCanvas* m_canvas;
    TRImageEditorWindowDelegate* m_delegate = nullptr;
    TRImageEditorMenu* m_menu = nullptr;
    TRImageEditorBars* m_bars = nullptr;
    TRImageEditorBotbar* m_botbar = nullptr;
    TRImageEditorTopbar* m_topbar = nullptr;
    // Over the canvas's bottom and right edges, leaving the corner between them free.
    TRScroller* m_hScroller;
    TRScroller* m_vScroller;
    // The engine's undo state changed while the title was being edited.
    bool m_undoStatePending = false;
};
