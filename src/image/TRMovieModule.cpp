#include "image/TRMovieModule.h"

#include "foundation/TRModuleLoader.h"
#include "image/TRMovieCodec.h"

// Never unloaded: the codec and FFmpeg's own state live until the process ends.
TRMovieCodec* TRMovieModule::codec(TRError* error)
{
    static TRModule<TRMovieCodec> module(QStringLiteral(TAVRILEN_MEDIA_MODULE), trMovieCodecEntryName);
    QString why;
    TRMovieCodec* codec = module.get(&why);
    if (!codec && error)
        *error = TRError{
            QStringLiteral("TRMovieModule"), 1, QStringLiteral("The movie tools could not be loaded: %1").arg(why), {}};
    return codec;
}
