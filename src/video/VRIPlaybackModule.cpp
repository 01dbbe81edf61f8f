#include "video/VRIPlaybackModule.h"

#include "foundation/TRModuleLoader.h"
#include "video/VRIPlayback.h"

// Never unloaded: Qt Multimedia's back end lives until the process ends. Players are made on the
// GUI thread only (Qt Multimedia's objects live there).
VRIPlayback* VRIPlaybackModule::playback(TRError* error)
{
    static TRModule<VRIPlayback> module(QStringLiteral(TAVRILEN_PLAYBACK_MODULE), vriPlaybackEntryName);
    QString why;
    VRIPlayback* playback = module.get(&why);
    if (!playback && error)
        *error = TRError{QStringLiteral("VRIPlaybackModule"),
                         1,
                         QStringLiteral("The movie player could not be loaded: %1").arg(why),
                         {}};
    return playback;
}
