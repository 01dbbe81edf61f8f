#pragma once

#include "editor/TRImageEditorCanvas.h"

class TRApplicationMenuActions;
class TRImageEditorBars;
class TRImageEditorBotbar;
class TRImageEditorMenu;
class TRImageEditorToolbarDelegate;
class TRImageEditorWindowDelegate;

#include <QSize>
#include <QSizeF>
#include <QWidget>

// The editor window: the canvas, titled with the document's title, sized for the image and
// the screen.
class TRImageEditorWindow : public QWidget {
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
    // Puts the bottom bar under the canvas; it becomes the window's bars.
    void addBottomBar(TRImageEditorToolbarDelegate& toolbar, std::function<int()> filetype);
    TRImageEditorBotbar* bottomBar() const { return m_botbar; }
    // The engine's undo state changed: the undo items follow it.
    void undoStateChanged();

public slots:
    // The first responder's paste and copy, when no text field takes them.
    void paste();
    void copy();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TRImageEditorCanvas* m_canvas;
    TRImageEditorWindowDelegate* m_delegate = nullptr;
    TRImageEditorMenu* m_menu = nullptr;
    TRImageEditorBars* m_bars = nullptr;
    TRImageEditorBotbar* m_botbar = nullptr;
};
