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
    // Wholly on the main screen, 10 points from its top and left edges, and high enough for the
    // disc (3 points from the bottom, 48 high): at 50 points its top row fell outside the window.
    setGeometry(int(mainScreenFrame.x()) + 10, int(mainScreenFrame.y()) + 10, 55, 54);
    m_view = new TRScreenTimerView(scheduler, notifications, this);
    m_view->setGeometry(0, 0, width(), height());
    TRScreenTimerView::setShared(m_view);
    // Only the disc shows, also where no compositor blends the window's clear corners away.
    setMask(QRegion(2, height() - 52, 50, 50, QRegion::Ellipse));
    // No window manager sees the disc: it carries no icon.
    TRUnmanagedWindowIcon::apply(*this);
}

void TRScreenTimerViewWindow::startCounting()
{
    m_view->startCounting();
}
