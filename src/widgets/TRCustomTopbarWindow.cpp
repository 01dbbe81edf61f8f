/*
 * Builds a frameless window from a content view, a title bar with traffic lights and optional edge
 * grips, and keeps them in place. The constructor, resizes and title-bar toggles all go through
 * layoutViews(), which also renews the rounded mask. Presses that reach the window itself start a
 * move by the window system or, if that is refused, by an offset kept until release.
 */
#include "widgets/TRCustomTopbarWindow.h"

#include "widgets/TRCustomContentView.h"
#include "widgets/TRTitlebar.h"
#include "widgets/TRTrafficLightSet.h"
#include "widgets/TRWindowEdgeGrip.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace {
constexpr int cornerRadius = 4;
} // namespace

TRCustomTopbarWindow::TRCustomTopbarWindow(const QRect& contentRect, int styleMask, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_styleMask(styleMask & (Closable | Miniaturizable | Resizable))
    , m_contentView(new TRCustomContentView(this))
    , m_titleBar(new TRTitlebar(this))
    , m_trafficSet(nullptr)
{
    setGeometry(contentRect);
    m_titleBar->setGeometry(0, 0, width(), titleBarThickness);
    m_trafficSet = new TRTrafficLightSet(QRect(5, 0, 100, titleBarThickness), true, true, true, m_titleBar);
    m_trafficSet->updateActions();
    if (m_styleMask & Resizable) {
        // Sides first, corners above them.
        for (Qt::Edges edges : {Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::TopEdge),
                                Qt::Edges(Qt::BottomEdge), Qt::LeftEdge | Qt::TopEdge, Qt::RightEdge | Qt::TopEdge,
                                Qt::LeftEdge | Qt::BottomEdge, Qt::RightEdge | Qt::BottomEdge})
            m_grips << new TRWindowEdgeGrip(edges, this);
    }
    // A widget that is not shown yet gets its resize event only on showing, so the first layout is
    // done here.
    layoutViews();
}

QWidget* TRCustomTopbarWindow::titleBarView() const
{
    return m_titleBar;
}

void TRCustomTopbarWindow::setContentView(QWidget* view)
{
    // Setting the current view again must stop here, or the view being kept would be scheduled for
    // deletion below.
    if (!view || view == m_contentView)
        return;
    const QRect frame = m_contentView ? m_contentView->geometry() : QRect();
    if (m_contentView)
        m_contentView->deleteLater();
    // A newly parented child lands on top of its siblings. The bar is therefore raised again, and
    // the grips after it, so that they still get the pointer along the bar's edges.
    view->setParent(this);
    view->setGeometry(frame);
    view->show();
    m_contentView = view;
    m_titleBar->raise();
    for (TRWindowEdgeGrip* grip : std::as_const(m_grips))
        grip->raise();
}

bool TRCustomTopbarWindow::isTitleBarHidden() const
{
    return m_titleBar->isHidden();
}

void TRCustomTopbarWindow::setTitleBarHidden(bool hidden)
{
    // isHidden() reports the explicit flag, not whether the bar is on screen, so this also works
    // before the window is shown.
    if (hidden == m_titleBar->isHidden())
        return;
    m_titleBar->setHidden(hidden);
    layoutViews();
}

void TRCustomTopbarWindow::layoutViews()
{
    const int w = width(), h = height();
    m_titleBar->setGeometry(0, 0, w, titleBarThickness);
    // A 300 by 300 window gives the content 300 by 268 at y = 32, or everything while the bar is
    // hidden.
    if (m_contentView) {
        m_contentView->setGeometry(m_titleBar->isHidden() ? QRect(0, 0, w, h)
                                                          : QRect(0, titleBarThickness, w, h - titleBarThickness));
    }
    for (TRWindowEdgeGrip* grip : std::as_const(m_grips))
        grip->follow();
    // Rounded corners without depending on a compositor.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TRCustomTopbarWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void TRCustomTopbarWindow::mousePressEvent(QMouseEvent* event)
{
    // A press no control took: the background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        // The offset is the pointer's place minus the window's: a press at (450, 320) on a window
        // at (300, 300) keeps (150, 20), and a pointer at (460, 330) then puts the window at (310,
        // 310).
        if (!windowHandle()->startSystemMove())
            m_dragOffset = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TRCustomTopbarWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TRCustomTopbarWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
