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

// Starts the application of the desktop entry file with the file, as the entry's command line
// says, without a shell (the file is one argument whatever its name). An empty entry opens the
// file with the desktop's default handler. False, with the reason, when the entry is no
// readable desktop entry or the program could not be started.
bool openFileWithApplication(const QString& desktopEntry, const QString& filePath, QString* error = nullptr);

} // namespace TRDesktopApps
