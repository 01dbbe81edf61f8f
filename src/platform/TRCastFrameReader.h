#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// The frames of a desktop's screen cast: the PipeWire stream (node) behind the remote the
// desktop portal opened for a cast session (TRPortalScreenCast), read on PipeWire's own thread.
// A window capture takes one frame; a recording takes them as they come. PipeWire is loaded
// with the first reader, from the module beside the core library.
class TRCastFrameReader {
public:
    struct Handlers {
        // Each frame as it comes, on PipeWire's thread; the image is only lent for the call
        // (copy what is kept). Frames come when the screen changes, or at the cast's rate.
        std::function<void(const QImage& frame)> frame;
        // The stream ended or failed, with the reason, on PipeWire's thread; no frame follows.
        std::function<void(const QString& reason)> ended;
    };

    virtual ~TRCastFrameReader() = default;

    // Reads the node through the remote's descriptor, which the reader takes over (and closes).
    // None, with the reason in `why`, when PipeWire cannot be loaded or the stream not made.
    // A frame rate above 0 asks the desktop for at most that many frames a second.
    static std::unique_ptr<TRCastFrameReader> open(int remoteFd, quint32 node, Handlers handlers, QString* why,
                                                   int maxFramerate = 0);
};

// What the PipeWire module hands over from its one exported function: the reader's maker (a new
// reader, or nullptr with the reason).
struct TRPipeWireEntry {
    TRCastFrameReader* (*open)(int remoteFd, quint32 node, TRCastFrameReader::Handlers handlers, QString* why,
                               int maxFramerate);
};
inline constexpr char trPipeWireEntryName[] = "tavrilenPipeWire";
