/*
 * Drives the pointer through xdotool child processes. Moves and button calls all end in run(),
 * which blocks and accepts only exit code 0, so a missing xdotool (-2) is a failure too.
 */
#include "Pointer.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>

namespace tavrilen::test::pointer {

bool run(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool moveTo(const QPoint& global)
{
    return run({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
}

bool moveTo(const QWidget& widget, const QPoint& local)
{
    return moveTo(widget.mapToGlobal(local));
}

bool down()
{
    return run({"mousedown", "1"});
}

bool up()
{
    return run({"mouseup", "1"});
}

bool click(const QWidget& widget, const QPoint& local)
{
    return moveTo(widget, local) && run({"click", "1"});
}

bool moveAway()
{
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // bottomRight() is the last pixel inside: 1920 by 1080 gives (1917, 1077).
    return moveTo(desktop.bottomRight() - QPoint(2, 2));
}

} // namespace tavrilen::test::pointer
