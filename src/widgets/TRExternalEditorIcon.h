#pragma once

#include <QIcon>
#include <QString>

// The icon of an application's desktop entry (its "Icon" key: a theme name or a file), as the
// desktop shows it; the theme's generic image-editor icon when the entry names none or cannot be
// read.
namespace TRExternalEditorIcon {

QIcon iconOfDesktopEntry(const QString& entryPath);

} // namespace TRExternalEditorIcon
