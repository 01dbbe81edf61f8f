#pragma once

#include <QPoint>
#include <QStringList>

class QWidget;

// The desktop's real pointer, moved and pressed with xdotool as a user would. Each call waits
// for xdotool to finish; the toolkit sees the events when the test next runs its event loop.
namespace tavrilen::test::pointer {

bool run(const QStringList& arguments);
bool moveTo(const QPoint& global);
// A point of the widget, in its own coordinates.
bool moveTo(const QWidget& widget, const QPoint& local);
bool down();
bool up();
bool click(const QWidget& widget, const QPoint& local);
// Away from every window of the tests (the desktop's bottom-right corner).
bool moveAway();

} // namespace tavrilen::test::pointer
