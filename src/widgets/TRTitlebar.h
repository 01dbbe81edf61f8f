#pragma once

#include <QWidget>

// The drawn title bar: the "titleBar" picture stretched over it. Windows put their own controls
// into it beside the traffic lights.
class TRTitlebar : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
