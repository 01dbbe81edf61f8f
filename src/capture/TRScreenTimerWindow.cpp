#include "capture/TRScreenTimerWindow.h"

#include "capture/TRScreenTimerView.h"

TRScreenTimerWindow::TRScreenTimerWindow(const QRect& geometry, TRScheduler& scheduler,
                                         TRNotificationCenter& notifications)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(geometry);
    m_view = new TRScreenTimerView(scheduler, notifications, this);
    m_view->setGeometry(0, 0, width(), height());
}

void TRScreenTimerWindow::startCounting()
{
    m_view->startCounting();
}
