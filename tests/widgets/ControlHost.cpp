/*
 * Puts controls under test in a plain window and judges them by the screen's pixels rather than by
 * their own state. Display requests are flushed before a pixel is read, and waitForScreen()
 * repeats the reading until the colour matches or the wait gives up.
 */
#include "ControlHost.h"

#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "widgets/TRMouseTrackerProtocol.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace tavrilen::test {

ControlHost::ControlHost(const QRect& geometry)
{
    setGeometry(geometry);
}

bool ControlHost::showAndWait()
{
    show();
    raise();
    activateWindow();
    const bool ready = waitUntil([this] { return windowHandle() && windowHandle()->isExposed(); });
    QApplication::processEvents();
    syncToolkitDisplay();
    return ready;
}

void ControlHost::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0x80, 0x80, 0x80));
}

QColor onScreen(const QWidget& widget, const QPoint& local)
{
    syncToolkitDisplay();
    const QPoint global = widget.mapToGlobal(local);
    // Window 0 means the whole screen, so whatever covers the widget is captured too.
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool waitForScreen(const QWidget& widget, const QPoint& local, const QColor& color)
{
    // rgb() sets alpha to 255 on both sides, so only red, green and blue count.
    return waitUntil([&] { return onScreen(widget, local).rgb() == color.rgb(); });
}

void RecordingTrackerDelegate::mouseEntered(TRMouseTrackerProtocol* control)
{
    heard << QStringLiteral("enter ") + control->title();
}

void RecordingTrackerDelegate::mouseExited(TRMouseTrackerProtocol* control)
{
    heard << QStringLiteral("exit ") + control->title();
}

} // namespace tavrilen::test
