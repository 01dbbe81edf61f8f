#include "recorder/media/TRFFmpegScreenRecording.h"

#include "recorder/media/TRFFmpegMuxer.h"
#include "recorder/media/TRFFmpegScreenTrack.h"
#include "recorder/media/TRFFmpegSoundTrack.h"

#include <memory>
#include <vector>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/time.h>
}

namespace {
TRError recordingError(const QString& description)
{
    return TRError{QStringLiteral("TRScreenRecording"), 1, description, {}};
}
} // namespace

TRFFmpegScreenRecording::TRFFmpegScreenRecording(TRRecordingRequest request, Events events)
    : m_request(std::move(request))
    , m_events(std::move(events))
    , m_control([this] { run(); })
{
}

TRFFmpegScreenRecording::~TRFFmpegScreenRecording()
{
    m_stop = true;
    if (m_control.joinable())
        m_control.join();
}

void TRFFmpegScreenRecording::pause()
{
    m_timeline.pause(av_gettime());
}

void TRFFmpegScreenRecording::resume()
{
    m_timeline.resume(av_gettime());
}

void TRFFmpegScreenRecording::finish()
{
    m_stop = true;
}

void TRFFmpegScreenRecording::run()
{
    avdevice_register_all();
    QString why;
    TRFFmpegMuxer muxer;
    TRFFmpegScreenTrack screen;
    std::vector<std::unique_ptr<TRFFmpegSoundTrack>> sounds;
    bool ready
        = muxer.open(m_request.output, &why)
          && screen.open(m_request.display, m_request.area, m_request.framerate, m_request.drawCursor, muxer, &why);
    for (const QString& source : m_request.audioSources) {
        if (!ready)
            break;
        sounds.push_back(std::make_unique<TRFFmpegSoundTrack>());
        ready = sounds.back()->open(source, muxer, &why);
    }
    ready = ready && muxer.start(&why);
    if (!ready) {
        if (m_events.finished)
            m_events.finished(false, recordingError(why));
        return;
    }
    m_timeline.start(av_gettime());
    std::vector<std::thread> tracks;
    tracks.emplace_back([&] { screen.run(m_timeline, m_stop, muxer); });
    for (auto& sound : sounds)
        tracks.emplace_back([&, track = sound.get()] { track->run(m_timeline, m_stop, muxer); });
    if (m_events.started)
        m_events.started();
    for (std::thread& track : tracks)
        track.join();
    const bool complete = muxer.finish(&why);
    if (m_events.finished)
        m_events.finished(complete, complete ? TRError{} : recordingError(why));
}
