#pragma once

#include <QLabel>

// An image holder that keeps its picture but never draws it: it stays empty on screen.
class TRBGImage : public QLabel {
public:
    explicit TRBGImage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
