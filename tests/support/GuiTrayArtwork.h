#pragma once

#include <QImage>

namespace tavrilen::test {

// The tray icon's pictures as the program drew them when it rendered its SVG artwork while
// starting: resources/icons/tavrilen.svg rendered at 64 pixels, its light parts (the lens) cut
// out, the rest in the panel's colour; the shut frame of the loading animation has the lens
// drawn closed. Made here from the SVG itself, to hold the program's pictures to.
QImage trayPictureFromArtwork(bool white, bool lensShut = false);

} // namespace tavrilen::test
