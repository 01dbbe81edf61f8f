#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class TRTitlebar;
class TRTrafficLightSet;
class TRWindowEdgeGrip;

// A window without the desktop's title bar, with its own 32-point bar (TRTitlebar) holding the
// traffic lights, over a content view (TRCustomContentView until one is set). The corners are
// rounded. Dragging its background moves it and its edges resize it (when the style asks), both
// through the window manager; where the window manager offers no interactive move or resize, the
// window follows the pointer itself. Closing hides it; it is not deleted.
class TRCustomTopbarWindow : public QWidget {
    Q_OBJECT
public:
    // The style bits that count: 2 closable, 4 minimisable, 8 resizable; the titled bit (1) and
    // all higher bits are dropped, so the desktop draws no title bar.
    enum StyleMask { Closable = 2, Miniaturizable = 4, Resizable = 8 };
    static constexpr int titleBarThickness = 32;

    // The content rectangle: position and size of the window on the desktop.
    explicit TRCustomTopbarWindow(const QRect& contentRect = QRect(300, 300, 300, 300), int styleMask = 0,
                                  QWidget* parent = nullptr);

    int styleMask() const { return m_styleMask; }

    // The custom content view (never the window itself).
    QWidget* contentView() const { return m_contentView; }
    // The view takes the old content view's frame and place; the old one is deleted.
    void setContentView(QWidget* view);

    // The bar subclasses put their controls into.
    QWidget* titleBarView() const;
    TRTrafficLightSet* trafficLights() const { return m_trafficSet; }

    bool isTitleBarHidden() const;
    // Hidden, the content view takes the whole window; shown, all but the top 32 points.
    void setTitleBarHidden(bool hidden);

    // A number subclasses keep for their own layout; the bar stays 32 points high.
    double titleBarHeight() const { return m_titleBarHeight; }
    void setTitleBarHeight(double height) { m_titleBarHeight = height; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutViews();

    int m_styleMask;
    QPointer<QWidget> m_contentView;
    TRTitlebar* m_titleBar;
    TRTrafficLightSet* m_trafficSet;
    QList<TRWindowEdgeGrip*> m_grips;
    double m_titleBarHeight = 0;
    // Where the pointer holds the window while it is moved by hand (window managers without
    // interactive moves).
    std::optional<QPoint> m_dragOffset;
};
