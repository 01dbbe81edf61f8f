#include "recorder/TRRecordingModule.h"

#include "recorder/TRRecordingCodec.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <mutex>

namespace {
struct RecordingModuleState {
    std::once_flag once;
    TRRecordingCodec* codec = nullptr;
    TRError failure;
};

RecordingModuleState& recordingModuleState()
{
    static RecordingModuleState state;
    return state;
}

// The module sits beside the interface library (in the build tree and when installed).
QString recordingModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&recordingModulePath), &info) || !info.dli_fname)
        return QStringLiteral(TAVRILEN_RECORDING_MODULE);
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/')
           + QStringLiteral(TAVRILEN_RECORDING_MODULE);
}

void recordingModuleLoad(RecordingModuleState& state)
{
    const auto fail = [&state](const QString& why) {
        state.failure = TRError{QStringLiteral("TRRecordingModule"),
                                1,
                                QStringLiteral("The screen recording tools could not be loaded: %1").arg(why),
                                {}};
    };
    QLibrary library(recordingModulePath());
    if (!library.load()) {
        fail(library.errorString());
        return;
    }
    // Never unloaded: the codec and FFmpeg's own state live until the process ends.
    const auto entry = reinterpret_cast<TRRecordingCodecEntry>(library.resolve(trRecordingCodecEntryName));
    TRRecordingCodec* codec = entry ? entry() : nullptr;
    if (!codec) {
        fail(library.errorString());
        return;
    }
    state.codec = codec;
}
} // namespace

TRRecordingCodec* TRRecordingModule::codec(TRError* error)
{
    RecordingModuleState& state = recordingModuleState();
    std::call_once(state.once, [&state] { recordingModuleLoad(state); });
    if (!state.codec && error)
        *error = state.failure;
    return state.codec;
}
