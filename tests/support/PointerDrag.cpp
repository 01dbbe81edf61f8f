#include "support/PointerDrag.h"

#include "support/EventWaits.h"

#include <QProcess>
#include <QStringList>

namespace tavrilen::test {

bool dragWithPointer(const QList<QPoint>& path, double pauseSeconds)
{
    if (path.isEmpty())
        return false;
    const QString pause = QString::number(pauseSeconds);
    QStringList arguments{
        "mousemove", QString::number(path[0].x()), QString::number(path[0].y()), "sleep", pause, "mousedown", "1"};
    for (qsizetype i = 1; i < path.size(); ++i)
        arguments << "sleep" << pause << "mousemove" << QString::number(path[i].x()) << QString::number(path[i].y());
    arguments << "sleep"
              << "0.5"
              << "mouseup"
              << "1";
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    return waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000)
           && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

} // namespace tavrilen::test
