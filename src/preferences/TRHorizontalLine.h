#pragma once

#include <QWidget>

// A separator: its upper half is filled with a light grey.
class TRHorizontalLine : public QWidget {
public:
    explicit TRHorizontalLine(QWidget* parent = nullptr);

    // The filled part, in the line's own (top-left) coordinates.
    QRectF filledRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
