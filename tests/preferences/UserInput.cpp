#include "UserInput.h"

#include "support/EventWaits.h"

#include <QProcess>
#include <QWidget>
#include <QWindow>

namespace tavrilen::test::input {

bool exposed(const QWidget& window)
{
    return waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
}

bool click(const QWidget& widget, QPoint local, int clicks)
{
    if (local == QPoint(-1, -1))
        local = widget.rect().center();
    const QPoint global = widget.mapToGlobal(local);
    const bool ok
        = QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()),
                                        "click", "--repeat", QString::number(clicks), "--delay", "60", "1"})
          == 0;
    runEventsFor(200);
    return ok;
}

bool press(const QWidget& widget, QPoint local)
{
    if (local == QPoint(-1, -1))
        local = widget.rect().center();
    const QPoint global = widget.mapToGlobal(local);
    const bool ok = QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(global.x()),
                                                  QString::number(global.y()), "mousedown", "1"})
                    == 0;
    runEventsFor(200);
    return ok;
}

bool release()
{
    const bool ok = QProcess::execute("xdotool", {"mouseup", "1"}) == 0;
    runEventsFor(200);
    return ok;
}

bool key(const QString& keys)
{
    const bool ok = QProcess::execute("xdotool", {"key", keys}) == 0;
    runEventsFor(200);
    return ok;
}

bool type(const QString& text)
{
    const bool ok = QProcess::execute("xdotool", {"type", "--delay", "20", text}) == 0;
    runEventsFor(200);
    return ok;
}

} // namespace tavrilen::test::input
