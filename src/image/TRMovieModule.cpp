#include "image/TRMovieModule.h"

#include "image/TRMovieCodec.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <mutex>

namespace {
struct MovieModuleState {
    std::once_flag once;
    TRMovieCodec* codec = nullptr;
    TRError failure;
};

MovieModuleState& movieModuleState()
{
    static MovieModuleState state;
    return state;
}

// The module sits beside the core library (in the build tree and when installed).
QString movieModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&movieModulePath), &info) || !info.dli_fname)
        return QStringLiteral(TAVRILEN_MEDIA_MODULE);
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/')
           + QStringLiteral(TAVRILEN_MEDIA_MODULE);
}

void movieModuleLoad(MovieModuleState& state)
{
    const auto fail = [&state](const QString& why) {
        state.failure = TRError{
            QStringLiteral("TRMovieModule"), 1, QStringLiteral("The movie tools could not be loaded: %1").arg(why), {}};
    };
    QLibrary library(movieModulePath());
    if (!library.load()) {
        fail(library.errorString());
        return;
    }
    // Never unloaded: the codec and FFmpeg's own state live until the process ends.
    const auto entry = reinterpret_cast<TRMovieCodecEntry>(library.resolve(trMovieCodecEntryName));
    TRMovieCodec* codec = entry ? entry() : nullptr;
    if (!codec) {
        fail(library.errorString());
        return;
    }
    state.codec = codec;
}
} // namespace

TRMovieCodec* TRMovieModule::codec(TRError* error)
{
    MovieModuleState& state = movieModuleState();
    std::call_once(state.once, [&state] { movieModuleLoad(state); });
    if (!state.codec && error)
        *error = state.failure;
    return state.codec;
}
