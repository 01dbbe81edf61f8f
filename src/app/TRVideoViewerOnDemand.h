#pragma once

#include "app/TROnDemandPart.h"
#include "shell/TRVideoViewerLink.h"
#include "video/TRVideoViewerEntry.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class TRLogManager;
class TRVideoUploadLink;

// The video viewer, made from the viewer library when the first movie opens (a movie file handed
// to the program, a finished recording or webcam clip): a program waiting in the tray maps none
// of it. Until then upload notices find no viewer and make none.
class TRVideoViewerOnDemand : public TRVideoViewerLink {
public:
    struct Environment {
        std::function<TRVideoViewerAndSaver::Environment()> viewer;
        TRLogManager& log;
        // Tells the user the viewer cannot be opened (its library is missing or broken).
        std::function<void(const QString&)> cannotOpen;
    };

    explicit TRVideoViewerOnDemand(Environment env);
    ~TRVideoViewerOnDemand() override;

    void openVideo(const QString& path) override { m_viewer.call(&Library::openVideo, path); }
    // The recorder's finished recording, of that pixel size (empty: read from the file).
    void openRecording(const QString& path, QSize size) { m_viewer.call(&Library::openRecording, path, size); }
    // The viewer once a movie opened in it; none before.
    TRVideoUploadLink* uploads() const { return m_viewer.askIfMade<TRVideoUploadLink*>(nullptr, &Library::uploads); }

private:
    using Library = TRVideoViewerLibrary;

    Environment m_env;
    TROnDemandPart<TRVideoViewerFunctions, TRVideoViewerLibrary> m_viewer;
};
