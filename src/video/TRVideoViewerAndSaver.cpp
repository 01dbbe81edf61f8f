#include "video/TRVideoViewerAndSaver.h"

TRVideoViewerAndSaver::TRVideoViewerAndSaver(Environment environment)
    : m_viewerEnvironment(std::move(environment.viewer))
    , m_saver(std::move(environment.saver))
{
}

TRVideoViewerAndSaver::~TRVideoViewerAndSaver() = default;

void TRVideoViewerAndSaver::openVideo(const QString& path)
{
    VRIVideoViewer& viewer = this->viewer();
    if (viewer.setVideoFilePath(path))
        viewer.show();
}

void TRVideoViewerAndSaver::openRecording(const QString& path, QSize size)
{
    VRIVideoViewer& viewer = this->viewer();
    viewer.setSizeDimensionOfMovie(size);
    if (viewer.setVideoFilePathFromRecorder(path))
        viewer.show();
}

TRVideoUploadLink* TRVideoViewerAndSaver::uploads() const
{
    return m_viewer.get();
}

VRIVideoViewer& TRVideoViewerAndSaver::viewer()
{
    if (!m_viewer) {
        VRIVideoViewer::Environment environment = m_viewerEnvironment();
        environment.saver = &m_saver;
        m_viewer = std::make_unique<VRIVideoViewer>(std::move(environment));
    }
    return *m_viewer;
}
