#pragma once

#include "shell/TRVideoViewerLink.h"
#include "video/VRIVideoViewer.h"

#include <functional>
#include <memory>

// The video viewer as the shell's and the uploads' role. The window is made when the first
// movie opens, so nothing of the viewer (nor of the movie libraries) loads at start-up; until
// then upload notices find no viewer and make none.
class TRVideoViewerRole : public TRVideoViewerLink {
public:
    explicit TRVideoViewerRole(std::function<VRIVideoViewer::Environment()> environment)
        : m_environment(std::move(environment))
    {
    }

    void openVideo(const QString& path) override
    {
        VRIVideoViewer& viewer = instance();
        viewer.setVideoFilePath(path);
        viewer.show();
    }

    // The recorder's finished recording, of that pixel size.
    void openRecording(const QString& path, QSize size)
    {
        VRIVideoViewer& viewer = instance();
        viewer.setSizeDimensionOfMovie(size);
        viewer.setVideoFilePathFromRecorder(path);
        viewer.show();
    }

    bool isInited() const { return m_viewer != nullptr; }
    // The viewer once it exists; none before.
    VRIVideoViewer* viewer() const { return m_viewer.get(); }

    VRIVideoViewer& instance()
    {
        if (!m_viewer)
            m_viewer = std::make_unique<VRIVideoViewer>(m_environment());
        return *m_viewer;
    }

private:
    std::function<VRIVideoViewer::Environment()> m_environment;
    std::unique_ptr<VRIVideoViewer> m_viewer;
};
