#pragma once

#include <QList>
#include <QRect>

class TRX11Connection;

// Moves of the program's own windows as the X server has them: the toolkit sends its requests
// when its events next run, and the window manager carries them out after that.
namespace TRX11WindowMoves {

// Sends what the toolkit asked of the X server so far, now.
void flushToolkit();
// Whether the server shows none of the windows on any of the screens (device pixels of the
// desktop); a window that has gone counts as away.
bool awayFrom(TRX11Connection& x, const QList<quint32>& windows, const QList<QRect>& screens);

} // namespace TRX11WindowMoves
