#include "recorder/TRRecorderEntry.h"

#include <QtGlobal>

namespace {
std::unique_ptr<TRRecorderLibrary> makeRecorder(TRRecorderAndWebcam::Environment environment)
{
    return std::make_unique<TRRecorderAndWebcam>(std::move(environment));
}
} // namespace

extern "C" Q_DECL_EXPORT const TRRecorderFunctions* tavrilenRecorder()
{
    static const TRRecorderFunctions functions{&makeRecorder};
    return &functions;
}
