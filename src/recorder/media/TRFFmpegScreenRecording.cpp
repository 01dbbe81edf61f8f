#include "recorder/media/TRFFmpegScreenRecording.h"

#include "recorder/media/TRCastScreenGrabber.h"
#include "recorder/media/TRClickMarks.h"
#include "recorder/media/TRFFmpegMuxer.h"
#include "recorder/media/TRFFmpegScreenTrack.h"
#include "recorder/media/TRFFmpegSoundTrack.h"
#include "recorder/media/TRX11ScreenGrabber.h"
#include "recorder/media/TRXcbClickWatch.h"

#include <algorithm>
#include <memory>
#include <vector>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/time.h>
}

namespace {
// How long the start waits for the sound sources to hand over sound, in microseconds.
constexpr std::int64_t soundWait = 2000000;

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
    finish();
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
    std::int64_t running = 0;
    m_stopAt.compare_exchange_strong(running, av_gettime());
    m_stop = true;
}

void TRFFmpegScreenRecording::run()
{
    avdevice_register_all();
    QString why;
    TRFFmpegMuxer muxer;
    TRFFmpegScreenTrack screen;
    screen.setQuality(m_request.quality);
    // The pictures: a Wayland desktop's cast, opened once its first frame came, or the X display.
    std::unique_ptr<TRScreenGrabber> grabber;
    bool ready = false;
    TRClickMarks clicks;
    std::unique_ptr<TRXcbClickWatch> clickWatch;
    if (m_request.cast) {
        auto cast = std::make_unique<TRCastScreenGrabber>(m_request.cast, m_request.framerate);
        ready = cast->open(m_request.area, m_request.castMonitor, m_stop, &why);
        grabber = std::move(cast);
    } else {
        auto x11 = std::make_unique<TRX11ScreenGrabber>();
        ready = x11->open(m_request.display, m_request.area, m_request.framerate, m_request.drawCursor, &why);
        grabber = std::move(x11);
        // The clicks are watched from the first picture on; without XInput the movie has none.
        if (ready && m_request.drawClicks) {
            clickWatch = std::make_unique<TRXcbClickWatch>(m_request.display, m_request.area, clicks);
            if (clickWatch->isWatching())
                screen.setClickMarks(&clicks);
        }
    }
    std::vector<std::unique_ptr<TRFFmpegSoundTrack>> sounds;
    ready = ready && muxer.open(m_request.output, &why)
            && screen.open(*grabber, m_request.framerate, muxer, &why);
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
    // A sound source starts capturing when it is first read: the sound tracks read from now on,
    // and the recording starts once each hands over sound with a settled clock, so that the
    // sound is there from the first picture on (what comes before the start is left out).
    std::atomic<std::int64_t> videoEnd{-1};
    const TRFFmpegSoundTrack::Clock clock{m_timeline, m_stopAt, videoEnd};
    std::vector<std::thread> soundThreads;
    for (auto& sound : sounds)
        soundThreads.emplace_back([&, track = sound.get()] { track->run(clock, muxer); });
    const std::int64_t givesUpAt = av_gettime() + soundWait;
    const auto flowing = [&] {
        return std::all_of(sounds.begin(), sounds.end(), [](const auto& sound) { return sound->flowing(); });
    };
    while (!m_stop && !flowing() && av_gettime() < givesUpAt)
        av_usleep(2000);
    m_timeline.start(av_gettime());
    std::thread picture([&] { videoEnd = screen.run(m_timeline, m_stop, m_stopAt, muxer); });
    if (m_events.started)
        m_events.started();
    picture.join();
    // The pictures ended on their own (the desktop ended its cast): the sound ends with them.
    finish();
    for (std::thread& track : soundThreads)
        track.join();
    const bool complete = muxer.finish(&why);
    if (m_events.finished)
        m_events.finished(complete, complete ? TRError{} : recordingError(why));
}
