#pragma once

// The pointer and the keyboard as a user has them (xdotool), for the widget tests of the sign-in
// windows. Only those tests include it: it needs their desktop and their artefact folder.
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tavrilen::test::SignInGui {

// Waits until the window shows on the display, and a moment for the window manager to frame it.
inline bool shown(QWidget& window)
{
    const bool ready = waitUntil(
        [&window] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }, 10000);
    waitUntil([&window] { return window.frameGeometry().height() > window.geometry().height(); }, 1500);
    runEventsFor(200);
    syncToolkitDisplay();
    return ready;
}

// Moves the pointer to a point of the widget, in its window's own coordinates (so that where the
// window manager put the window does not matter), then does what follows.
inline void pointAt(QWidget* widget, const QPoint& local, const QStringList& then = {})
{
    QWidget* top = widget->window();
    const QPoint inWindow = widget->mapTo(top, local);
    QProcess::execute(QStringLiteral("xdotool"),
                      QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                                  QString::number(top->winId()), QString::number(inWindow.x()),
                                  QString::number(inWindow.y())}
                          + then);
    runEventsFor(150);
}

inline void hover(QWidget* widget)
{
    pointAt(widget, widget->rect().center());
}

// Clicks the widget at its centre.
inline void click(QWidget* widget)
{
    pointAt(widget, widget->rect().center(), {QStringLiteral("click"), QStringLiteral("1")});
}

inline void type(const QString& text)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
    runEventsFor(100);
}

inline void key(const QString& keys)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    runEventsFor(150);
}

// Saves what the display shows of the window (with its frame) as an artefact.
inline bool keepScreenshot(QWidget& window, const QString& name)
{
    syncToolkitDisplay();
    runEventsFor(150);
    const QRect frame = window.frameGeometry();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage();
    const QString folder = QStringLiteral(TAVRILEN_TEST_ARTIFACTS);
    return QDir().mkpath(folder) && !shot.isNull() && shot.save(folder + QLatin1Char('/') + name);
}

} // namespace tavrilen::test::SignInGui
