#include "video/VRIPlaybackModule.h"

#include "video/VRIPlayback.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {
struct PlaybackModuleState {
    bool tried = false;
    VRIPlayback* playback = nullptr;
    TRError failure;
};

// The module sits beside the interface library (in the build tree and when installed).
QString playbackModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&playbackModulePath), &info) || !info.dli_fname)
        return QStringLiteral(TAVRILEN_PLAYBACK_MODULE);
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/')
           + QStringLiteral(TAVRILEN_PLAYBACK_MODULE);
}

void playbackModuleLoad(PlaybackModuleState& state)
{
    const auto fail = [&state](const QString& why) {
        state.failure = TRError{
            QStringLiteral("VRIPlaybackModule"), 1, QStringLiteral("The movie player could not be loaded: %1").arg(why), {}};
    };
    QLibrary library(playbackModulePath());
    if (!library.load()) {
        fail(library.errorString());
        return;
    }
    // Never unloaded: Qt Multimedia's back end lives until the process ends.
    const auto entry = reinterpret_cast<VRIPlaybackEntry>(library.resolve(vriPlaybackEntryName));
    VRIPlayback* playback = entry ? entry() : nullptr;
    if (!playback) {
        fail(library.errorString());
        return;
    }
    state.playback = playback;
}
} // namespace

// Players are made on the GUI thread only (Qt Multimedia's objects live there).
VRIPlayback* VRIPlaybackModule::playback(TRError* error)
{
    static PlaybackModuleState state;
    if (!state.tried) {
        state.tried = true;
        playbackModuleLoad(state);
    }
    if (!state.playback && error)
        *error = state.failure;
    return state.playback;
}
