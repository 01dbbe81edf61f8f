#pragma once

#include "widgets/TRMouseTrackerDelegate.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace tavrilen::test {

// A plain grey top-level window that the controls under test live in.
class ControlHost : public QWidget {
public:
    explicit ControlHost(const QRect& geometry = QRect(120, 120, 360, 160));
    // Shows the window and waits until it is on the screen.
    bool showAndWait();

protected:
    void paintEvent(QPaintEvent*) override;
};

// What the user sees at a point of a widget: the screen's pixel there.
QColor onScreen(const QWidget& widget, const QPoint& local);
// Waits until the screen shows the colour at the point of the widget.
bool waitForScreen(const QWidget& widget, const QPoint& local, const QColor& color);

// Writes down what a hover delegate hears: "enter <title>" and "exit <title>".
class RecordingTrackerDelegate : public TRMouseTrackerDelegate {
public:
    void mouseEntered(TRMouseTrackerProtocol* control) override;
    void mouseExited(TRMouseTrackerProtocol* control) override;
    QStringList heard;
};

} // namespace tavrilen::test
