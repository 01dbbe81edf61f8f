#pragma once

#include <QIcon>

// The pictures of the preferences window's toolbar buttons, drawn at the device's pixels in
// the light or the dark appearance.
namespace TRSettingsToolbarArt {
// The picture of a pane's button, by the pane's tag.
QIcon icon(int tag, bool dark);
} // namespace TRSettingsToolbarArt
