#include "video/TRVideoViewerEntry.h"

#include <QtGlobal>

namespace {
std::unique_ptr<TRVideoViewerLibrary> makeViewer(TRVideoViewerAndSaver::Environment environment)
{
    return std::make_unique<TRVideoViewerAndSaver>(std::move(environment));
}
} // namespace

extern "C" Q_DECL_EXPORT const TRVideoViewerFunctions* tavrilenVideoViewer()
{
    static const TRVideoViewerFunctions functions{&makeViewer};
    return &functions;
}
