#include "app/TRVideoViewerOnDemand.h"

TRVideoViewerOnDemand::TRVideoViewerOnDemand(Environment env)
    : m_env(std::move(env))
    , m_viewer(QStringLiteral(TAVRILEN_VIEWER_MODULE), trVideoViewerEntryName, QStringLiteral("The video viewer"),
               QStringLiteral("TRVideoViewerOnDemand"), m_env.log, m_env.cannotOpen,
               [this](const TRVideoViewerFunctions& functions) { return functions.make(m_env.viewer()); })
{
}

TRVideoViewerOnDemand::~TRVideoViewerOnDemand() = default;
