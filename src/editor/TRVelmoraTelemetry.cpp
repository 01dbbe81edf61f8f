#include "editor/TRVelmoraTelemetry.h"

#include "editor/TRImageEditorPrimitiveBridge.h"
#include "foundation/TRAnalytics.h"

TRVelmoraTelemetry::TRVelmoraTelemetry(const TRAnalytics& analytics)
    : m_analytics(analytics)
{
}

void TRVelmoraTelemetry::VisualDrawn(velmora::VisualKind kind)
{
    if (const auto title
        = TRImageEditorPrimitiveBridge::analyticsPrimTitleFromVelmoraVisual(static_cast<std::uint32_t>(kind)))
        m_analytics.editorDraw(*title);
}
