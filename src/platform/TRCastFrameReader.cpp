#include "platform/TRCastFrameReader.h"

#include "foundation/TRModuleLoader.h"

#include <unistd.h>

std::unique_ptr<TRCastFrameReader> TRCastFrameReader::open(int remoteFd, quint32 node, Handlers handlers, QString* why,
                                                          int maxFramerate)
{
    // libpipewire and its plug-ins are mapped only once a cast is read.
    static TRModule<const TRPipeWireEntry> module(QStringLiteral(TAVRILEN_PIPEWIRE_MODULE), trPipeWireEntryName);
    QString unavailable;
    const TRPipeWireEntry* entry = module.get(&unavailable);
    if (!entry) {
        if (why)
            *why = QStringLiteral("PipeWire could not be loaded: %1").arg(unavailable);
        if (remoteFd >= 0)
            ::close(remoteFd);
        return nullptr;
    }
    return std::unique_ptr<TRCastFrameReader>(entry->open(remoteFd, node, std::move(handlers), why, maxFramerate));
}
