#pragma once

#include "support/EventWaits.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrilen::test {

// A real top-level window that paints known pixels: one colour, or a gradient whose colour at
// each pixel is known. Shown where asked (the window manager adds its frame around it).
class GuiTestWindow : public QWidget {
public:
    GuiTestWindow(const QString& title, const QColor& color, const QRect& clientGeometry);
    // A gradient: red grows from left to right, green from top to bottom, blue is constant.
    static GuiTestWindow* gradient(const QString& title, const QRect& clientGeometry);

    // Shows the window and waits until the window manager framed it and its pixels reached the
    // display. False when that did not happen.
    bool showAndWait();

    // The colour painted at a pixel of the client area.
    QColor expectedColor(const QPoint& clientPixel) const;
    // The client area and the whole window with its frame, on the desktop.
    QRect clientRect() const;
    QRect frameRect() const;
    quint32 number() const { return quint32(winId()); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The window's pixels as its background in the X server, which then repaints what another
    // window uncovers at once, not when this busy test process gets to it.
    void keepPixelsInServer();

    QImage m_pixels;
    bool m_painted = false;
};

// Waits until the X server has handled every request the toolkit sent.
void syncToolkitDisplay();

// Splits the display into monitors (name and geometry), through xrandr, and waits until the
// toolkit knows them. The first becomes the primary one.
bool setMonitors(const QList<QPair<QString, QRect>>& monitors);
// Back to the single monitor the display started with.
bool resetMonitors();

} // namespace tavrilen::test
