#include "app/TRVideoViewerOnDemand.h"

TRVideoViewerOnDemand::TRVideoViewerOnDemand(Environment env)
    : m_env(std::move(env))
    , m_viewer(QStringLiteral(TAVRILEN_VIEWER_MODULE), trVideoViewerEntryName, QStringLiteral("The video viewer"),
               QStringLiteral("TRVideoViewerOnDemand"), m_env.log, m_env.cannotOpen)
{
}

TRVideoViewerOnDemand::~TRVideoViewerOnDemand() = default;

TRVideoViewerLibrary* TRVideoViewerOnDemand::viewer()
{
    return m_viewer.get([this](const TRVideoViewerFunctions& functions) { return functions.make(m_env.viewer()); });
}

void TRVideoViewerOnDemand::openVideo(const QString& path)
{
    if (TRVideoViewerLibrary* viewer = this->viewer())
        viewer->openVideo(path);
}

void TRVideoViewerOnDemand::openRecording(const QString& path, QSize size)
{
    if (TRVideoViewerLibrary* viewer = this->viewer())
        viewer->openRecording(path, size);
}

TRVideoUploadLink* TRVideoViewerOnDemand::uploads() const
{
    return m_viewer.made() ? m_viewer.made()->uploads() : nullptr;
}
