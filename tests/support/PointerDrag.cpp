#include "support/PointerDrag.h"

#include "support/EventWaits.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>

namespace tavrilen::test {

bool dragWithPointer(const QList<QPoint>& path, double pauseSeconds, bool release)
{
    if (path.isEmpty())
        return false;
    const QString pause = QString::number(pauseSeconds);
    QStringList arguments{
        "mousemove", QString::number(path[0].x()), QString::number(path[0].y()), "sleep", pause, "mousedown", "1"};
    for (qsizetype i = 1; i < path.size(); ++i)
        arguments << "sleep" << pause << "mousemove" << QString::number(path[i].x()) << QString::number(path[i].y());
    if (release)
        arguments << "sleep"
                  << "0.5"
                  << "mouseup"
                  << "1";
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    return waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000)
           && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

bool dragOverTheTopEdgeOnto(const QPoint& from, const QPoint& onto)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int edgeX = available.center().x();
    const auto n = [](int value) { return QString::number(value); };
    const QStringList steps{"mousemove",
                            n(from.x()),
                            n(from.y()),
                            "sleep",
                            "0.3",
                            "mousedown",
                            "1",
                            "sleep",
                            "0.3",
                            "mousemove",
                            n(from.x() + 20),
                            n(from.y() - 20),
                            "sleep",
                            "0.3",
                            "mousemove",
                            n(edgeX),
                            "40",
                            "sleep",
                            "0.3",
                            "mousemove",
                            n(edgeX),
                            "0",
                            "sleep",
                            "0.3",
                            "mousemove",
                            n(edgeX + 3),
                            "0",
                            "sleep",
                            "1.5",
                            "mousemove",
                            n(onto.x()),
                            "0",
                            "sleep",
                            "0.05",
                            "mousemove",
                            n(onto.x()),
                            n(onto.y() - 4),
                            "sleep",
                            "0.3",
                            "mousemove",
                            n(onto.x()),
                            n(onto.y()),
                            "sleep",
                            "0.5",
                            "mouseup",
                            "1"};
    QProcess drag;
    drag.start("xdotool", steps);
    if (!waitUntil([&] { return drag.state() == QProcess::NotRunning; }, 30000))
        return false;
    return drag.exitStatus() == QProcess::NormalExit && drag.exitCode() == 0;
}

} // namespace tavrilen::test
