#include "recorder/TRRecordingModule.h"

#include "foundation/TRModuleLoader.h"
#include "recorder/TRRecordingCodec.h"

// Never unloaded: the codec and FFmpeg's own state live until the process ends.
TRRecordingCodec* TRRecordingModule::codec(TRError* error)
{
    static TRModule<TRRecordingCodec> module(QStringLiteral(TAVRILEN_RECORDING_MODULE), trRecordingCodecEntryName);
    QString why;
    TRRecordingCodec* codec = module.get(&why);
    if (!codec && error)
        *error = TRError{QStringLiteral("TRRecordingModule"),
                         1,
                         QStringLiteral("The screen recording tools could not be loaded: %1").arg(why),
                         {}};
    return codec;
}
