#include "capture/TRScreenTimerViewWindow.h"

#include "capture/TRScreenTimerView.h"
#include "foundation/ui/TRUnmanagedWindowIcon.h"

#include <QRegion>

TRScreenTimerViewWindow::TRScreenTimerViewWindow(const QRectF& mainScreenFrame, TRScheduler& scheduler,
                                                 TRNotificationCenter& notifications)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Wholly on the main screen, 10 points from its top and left edges.
    setGeometry(int(mainScreenFrame.x()) + 10, int(mainScreenFrame.y()) + 10, 55, 50);
    m_view = new TRScreenTimerView(scheduler, notifications, this);
    m_view->setGeometry(0, 0, width(), height());
    TRScreenTimerView::setShared(m_view);
    // Only the disc shows, also where no compositor blends the window's clear corners away.
    setMask(QRegion(2, -2, 51, 51, QRegion::Ellipse));
    // No window manager sees the disc: it carries no icon.
    TRUnmanagedWindowIcon::apply(*this);
}

void TRScreenTimerViewWindow::startCounting()
{
    m_view->startCounting();
}
