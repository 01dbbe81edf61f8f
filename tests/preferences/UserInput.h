#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// The desktop's real pointer and keyboard, driven with xdotool as a user would; each call runs
// the test's events a moment afterwards so the toolkit has seen them.
namespace tavrilen::test::input {
// Waits until the window is on screen.
bool exposed(const QWidget& window);
// Clicks a point of the widget (its own coordinates; the centre by default), clicks times.
bool click(const QWidget& widget, QPoint local = QPoint(-1, -1), int clicks = 1);
// The left button pressed over a point of the widget and held, then let go where it is.
bool press(const QWidget& widget, QPoint local = QPoint(-1, -1));
bool release();
// Keys of the keyboard ("ctrl+w", "Return") and typed text, to the focused window.
bool key(const QString& keys);
bool type(const QString& text);
} // namespace tavrilen::test::input
