/*
 * Paints the checkerboard cell by cell at every paint event; a cell's colour depends only on
 * whether column plus row is even.
 */
#include "video/VRIVideoViewerContentView.h"

#include <QPaintEvent>
#include <QPainter>

VRIVideoViewerContentView::VRIVideoViewerContentView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VRIVideoViewerContentView"));
}

QColor VRIVideoViewerContentView::cellColor(int column, int row)
{
    return (column + row) % 2 == 0 ? QColor(0x2A, 0x2A, 0x2A) : QColor(0x2E, 0x2E, 0x2E);
}

void VRIVideoViewerContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Counted from the bottom left, as the squares line up with the bottom panel's edge.
    const int rows = height() / cellSize + 1;
    const int columns = width() / cellSize + 1;
    // The extra cells fill the partly visible edges: at height 50, rows is 3, and row 2 spans y
    // -10 to 10. Taking the absolute value leaves the parity of -1 odd.
    for (int row = -1; row <= rows; ++row)
        for (int column = -1; column <= columns; ++column)
            painter.fillRect(QRect(column * cellSize, height() - (row + 1) * cellSize, cellSize, cellSize),
                             cellColor(std::abs(column), std::abs(row)));
}
