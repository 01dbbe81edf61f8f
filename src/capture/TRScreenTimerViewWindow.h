#pragma once

#include <QRectF>
#include <QWidget>

class TRNotificationCenter;
class TRScheduler;
class TRScreenTimerView;

// The small window of the countdown of a delayed capture, near the top left of the main screen.
class TRScreenTimerViewWindow : public QWidget {
public:
    // mainScreenFrame: the main screen, top-left origin.
    TRScreenTimerViewWindow(const QRectF& mainScreenFrame, TRScheduler& scheduler, TRNotificationCenter& notifications);

    void startCounting();
    TRScreenTimerView* view() const { return m_view; }

private:
    TRScreenTimerView* m_view;
};
