#include "app/TRVideoViewerOnDemand.h"

#include "foundation/TRLogManager.h"

TRVideoViewerOnDemand::TRVideoViewerOnDemand(Environment env)
    : m_env(std::move(env))
    , m_module(QStringLiteral(TAVRILEN_VIEWER_MODULE), trVideoViewerEntryName)
{
}

TRVideoViewerOnDemand::~TRVideoViewerOnDemand() = default;

TRVideoViewerLibrary* TRVideoViewerOnDemand::viewer()
{
    if (m_viewer || m_failed)
        return m_viewer.get();
    QString why;
    if (const TRVideoViewerFunctions* functions = m_module.get(&why))
        m_viewer = functions->make(m_env.viewer());
    if (!m_viewer) {
        // Said once: the library does not come back within this run.
        m_failed = true;
        const QString reason = QStringLiteral("The video viewer could not be loaded: %1").arg(why);
        m_env.log.addError(QStringLiteral("TRVideoViewerOnDemand"), reason, std::nullopt,
                           QStringLiteral("TRVideoViewerOnDemand"));
        if (m_env.cannotOpen)
            m_env.cannotOpen(reason);
    }
    return m_viewer.get();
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
    return m_viewer ? m_viewer->uploads() : nullptr;
}
