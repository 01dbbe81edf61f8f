#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QGuiApplication;
class QWindow;

// Tells when the user leaves the program for another one. The toolkit calls the program inactive
// whenever none of its windows has the focus, also when the focused one closes and the window
// manager hands the focus on elsewhere: that is the program closing its own window, not the
// user going away, and it is not told. (An area selection opened just then, a hot key pressed
// right after Ctrl+W on a busy machine, would otherwise be cancelled a moment after it showed.)
class TRActiveStateWatch : public QObject {
public:
    // Follows the application's focus and state (nullptr: the caller reports them).
    TRActiveStateWatch(QGuiApplication* application, std::function<void()> resigned);

    void focusChanged(QWindow* window);
    void stateChanged(Qt::ApplicationState state);

private:
    std::function<void()> m_resigned;
    // The window that had the focus last; gone or hidden when the program closed it.
    QPointer<QWindow> m_lastFocus;
};
