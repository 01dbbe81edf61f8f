#pragma once

#include <QString>

// The desktop's choice of applications, as the freedesktop MIME associations give it.
namespace TRDesktopApps {

// The desktop entry file of the default application for the MIME type (asked of xdg-mime);
// the empty string when xdg-mime is missing, names nothing, or names an entry that is not
// installed.
QString defaultApplicationFor(const QString& mimeType);

// The default application for PNG images, asked once per process.
QString defaultImageEditor();

} // namespace TRDesktopApps
