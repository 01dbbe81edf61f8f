#pragma once

#include <QSize>
#include <QString>

class TRVideoUploadLink;

// The viewer library's video viewer, as the program reaches it once the library is loaded
// (TRVideoViewerEntry). The window is made when the first movie opens.
class TRVideoViewerLibrary {
public:
    virtual ~TRVideoViewerLibrary() = default;

    // The viewer takes the movie and shows it.
    virtual void openVideo(const QString& path) = 0;
    // The recorder's finished recording, of that pixel size (empty: read from the file).
    virtual void openRecording(const QString& path, QSize size) = 0;
    // The viewer as finished uploads reach it; none before the first movie opened.
    virtual TRVideoUploadLink* uploads() const = 0;
};
