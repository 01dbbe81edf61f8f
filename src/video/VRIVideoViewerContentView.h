#pragma once

#include <QWidget>

// The viewer's content under its title bar: a dark checkerboard of 20-point squares, seen
// around the movie's picture.
class VRIVideoViewerContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellSize = 20;

    explicit VRIVideoViewerContentView(QWidget* parent = nullptr);

    // The colour of the cell in that column and row.
    static QColor cellColor(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
};
