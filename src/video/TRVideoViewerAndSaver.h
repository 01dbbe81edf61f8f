#pragma once

#include "video/TRVideoSaver.h"
#include "video/TRVideoViewerLibrary.h"
#include "video/VRIVideoViewer.h"

#include <functional>
#include <memory>

// The video viewer and its save panel. The window is made when the first movie opens and kept for
// the life of the process; until then upload notices find no viewer and make none.
class TRVideoViewerAndSaver final : public TRVideoViewerLibrary {
public:
    struct Environment {
        TRVideoSaver::Environment saver;
        // What the viewer is made over; its save panel is the one made here (its saver is set here).
        std::function<VRIVideoViewer::Environment()> viewer;
    };

    explicit TRVideoViewerAndSaver(Environment environment);
    ~TRVideoViewerAndSaver() override;

    void openVideo(const QString& path) override;
    void openRecording(const QString& path, QSize size) override;
    TRVideoUploadLink* uploads() const override;

private:
    VRIVideoViewer& viewer();

    std::function<VRIVideoViewer::Environment()> m_viewerEnvironment;
    TRVideoSaver m_saver;
    std::unique_ptr<VRIVideoViewer> m_viewer;
};
