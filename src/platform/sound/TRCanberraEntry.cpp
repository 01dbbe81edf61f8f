// The sound module: libcanberra's calls, handed to the program with its first sound.
#include "platform/TRCanberraFunctions.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TRCanberraFunctions* tavrilenSound()
{
    static const TRCanberraFunctions functions{&ca_context_create, &ca_context_change_props, &ca_context_open,
                                               &ca_context_play,
                                               &ca_context_destroy, &ca_strerror};
    return &functions;
}
