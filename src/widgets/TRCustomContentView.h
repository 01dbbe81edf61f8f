#pragma once

#include <QWidget>

// The default content of a drawn-title-bar window: the desktop's window background.
class TRCustomContentView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
