#pragma once

#include "platform/TRExternalEditorList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the desktop-entry module does with GIO, as it hands it over when an application is first
// started with a file or the image applications are first listed. Only that module links GIO, so
// a program waiting in the tray maps neither GIO nor GObject (nor libmount, libselinux, libffi
// and the rest GIO brings).
struct TRDesktopEntryFunctions {
    // Starts the desktop entry's application with the file, its command line split by GIO (no
    // shell). False with GIO's reason when the file is no desktop entry or the start failed.
    bool (*launch)(const QString& desktopEntry, const QString& filePath, QString* reason);
    // The entry's name and icon; none when the file is no readable, startable desktop entry.
    std::optional<TRExternalEditorList::Editor> (*entry)(const QString& desktopEntryPath);
    // The applications the desktop lists for the MIME type, in its order.
    QList<TRExternalEditorList::Editor> (*applicationsFor)(const QByteArray& mimeType);
};

// The module's one exported function: the table, filled once.
inline constexpr char trDesktopEntryEntryName[] = "tavrilenDesktopEntries";
