#pragma once

#include <QWidget>

class TRNotificationCenter;
class TRScheduler;
class TRScreenTimerView;

// A plain countdown window with a countdown view of its own.
class TRScreenTimerWindow : public QWidget {
public:
    TRScreenTimerWindow(const QRect& geometry, TRScheduler& scheduler, TRNotificationCenter& notifications);

    void startCounting();
    TRScreenTimerView* view() const { return m_view; }

private:
    TRScreenTimerView* m_view;
};
