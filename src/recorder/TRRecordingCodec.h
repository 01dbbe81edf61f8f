#pragma once

#include "foundation/TRError.h"
#include "recorder/TRCameraStream.h"
#include "recorder/TRCaptureDevice.h"
#include "recorder/TRCastPictures.h"
#include "recorder/TRClipWriter.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How finely the pictures of a recording are encoded: the recorder settings' four choices.
enum class TRRecordingQuality { Low, Medium, High, Photo };

// One recording as the recording module takes it.
struct TRRecordingRequest {
    QString display; // the X display, as in DISPLAY
    // Device pixels of the root window, even width and height; with a cast, the area of the
    // cast monitor in the desktop's units, from the monitor's top-left corner.
    QRect area;
    // A Wayland desktop's monitor cast in place of the X display: its pictures, and the size of
    // the monitor in the desktop's units (the frames may have more pixels). The recording ends
    // when the cast ends, keeping what was recorded.
    std::shared_ptr<TRCastPictures> cast;
    QSize castMonitor;
    int framerate = 60;
    bool drawCursor = true;
    // Each press of a mouse button is marked in the pictures where it happened.
    bool drawClicks = false;
    TRRecordingQuality quality = TRRecordingQuality::High;
    QStringList audioSources; // PulseAudio sources, one track each, in this order
    QString output; // the MPEG-4 file to write
};

// A recording that runs on the module's own threads. Safe to steer from any thread.
class TRRecordingJob {
public:
    struct Events {
        // The inputs are open and the first frames are being written.
        std::function<void()> started;
        // The file is complete (or the recording could not start): once, from a worker thread.
        std::function<void(bool ok, const TRError& error)> finished;
    };

    virtual ~TRRecordingJob() = default;

    // While paused nothing is written and the time stamps of what follows are shifted back,
    // so the movie has no gap.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Stops capturing; the file is completed and then finished() runs.
    virtual void finish() = 0;
};

// What a movie holds, as the recorder checks it.
struct TRMovieFacts {
    double duration = 0; // seconds
    int videoStreams = 0;
    int audioStreams = 0;
};

// What the recording module does with the FFmpeg libraries (libavdevice's x11grab and pulse
// inputs, or a desktop's screen cast; libx264, the AAC encoder, libavfilter). The recorder loads the module
// (TRRecordingModule) only when it records, so the tray program never maps FFmpeg at start.
class TRRecordingCodec {
public:
    using Progress = std::function<void(double fraction)>;

    virtual ~TRRecordingCodec() = default;

    // Starts the recording on worker threads; its events arrive from there.
    virtual std::unique_ptr<TRRecordingJob> record(const TRRecordingRequest& request, TRRecordingJob::Events events)
        = 0;
    // Rewrites the movie with the video copied and one sound track: the first sound track
    // raised by the gain (clipped in floating point), mixed with the second when there is one.
    virtual bool boostSystemSound(const QString& movie, const QString& output, double gain,
                                  const std::atomic<bool>& cancelled, const Progress& progress, TRError* error)
        = 0;
    // Duration and streams of a movie file; nothing when it is none.
    virtual std::optional<TRMovieFacts> probe(const QString& path) = 0;
    // The devices of one libavdevice input ("pulse", "video4linux2"); none when it lists none.
    virtual std::vector<TRCaptureDevice> inputDevices(const QString& inputFormat) = 0;
    // Opens a camera and starts its thread; none and why when it cannot be opened.
    virtual std::unique_ptr<TRCameraStream> openCamera(const TRCameraSource& source, TRCameraStream::Events events,
                                                       TRError* error);
    // Starts a clip at the path (the file exists and is overwritten): pictures of the size, an
    // even number of pixels each way, at the rate; none and why when it cannot be written.
    virtual std::unique_ptr<TRClipWriter> writeClip(const QString& path, const QSize& size, int framesPerSecond,
                                                    TRError* error);
};

inline std::unique_ptr<TRCameraStream> TRRecordingCodec::openCamera(const TRCameraSource&, TRCameraStream::Events,
                                                                    TRError* error)
{
    if (error)
        *error = TRError{QStringLiteral("TRRecordingCodec"), 2, QStringLiteral("No camera can be opened"), {}};
    return nullptr;
}

inline std::unique_ptr<TRClipWriter> TRRecordingCodec::writeClip(const QString&, const QSize&, int, TRError* error)
{
    if (error)
        *error = TRError{QStringLiteral("TRRecordingCodec"), 3, QStringLiteral("No clip can be written"), {}};
    return nullptr;
}

using TRRecordingCodecEntry = TRRecordingCodec* (*)();
inline constexpr char trRecordingCodecEntryName[] = "tavrilenRecordingCodec";
