// The GIF size estimate the save panel shows, held to the GIF then written, on a clip the
// recording module recorded from the screen while a page scrolled and a ball crossed it.
#include "image/TRMovieExporter.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"
#include "support/EventWaits.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

using namespace tavrilen::test;

namespace {
// A page of text and coloured boxes that scrolls by three pixels every 30 ms, and a ball that
// crosses it: motion over the whole clip, as a recording of someone reading a page has.
class ScrollingPage : public QWidget {
public:
    ScrollingPage()
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(60, 60, 480, 360);
        m_timer.callOnTimeout([this] {
            ++m_step;
            update();
        });
        m_timer.start(30);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 245));
        const int offset = (m_step * 3) % 40;
        for (int line = -1; line < height() / 20 + 2; ++line) {
            const int y = line * 20 - offset;
            const int index = line + m_step * 3 / 40;
            painter.fillRect(10, y + 4, 12, 12, QColor::fromHsv((index * 37) % 360, 180, 220));
            painter.setPen(QColor(40, 40, 60));
            painter.drawText(30, y + 15, QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog %2")
                                             .arg(index)
                                             .arg(index * 7919 % 1000));
        }
        painter.setBrush(QColor(220, 60, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint((m_step * 5) % width(), height() / 2 + (m_step % 40) - 20), 24, 24);
    }

private:
    QTimer m_timer;
    int m_step = 0;
};
} // namespace

TEST(GifEstimateOfARecordingTest, TheEstimateIsWithinFifteenPercentOfTheGifWritten)
{
    TRError loadError;
    TRRecordingCodec* codec = TRRecordingModule::codec(&loadError);
    ASSERT_NE(codec, nullptr) << loadError.description.toStdString();
    ScrollingPage page;
    ASSERT_TRUE(waitUntil([&] { return page.isVisible(); }, 5000));
    runEventsFor(300);
    QTemporaryDir folder;
    TRRecordingRequest request;
    request.display = qEnvironmentVariable("DISPLAY");
    request.area = page.geometry();
    request.framerate = 30;
    request.output = folder.filePath(QStringLiteral("scrolling.mp4"));
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> ok{false};
    TRRecordingJob::Events events;
    events.started = [&] { started = true; };
    events.finished = [&](bool success, const TRError&) {
        ok = success;
        finished = true;
    };
    auto job = codec->record(request, events);
    ASSERT_TRUE(waitUntil([&] { return started || finished; }, 10000));
    runEventsFor(5000);
    job->finish();
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }, 20000));
    ASSERT_TRUE(ok);

    const struct {
        double start;
        double end;
        int fps;
        int quality;
    } cases[] = {{0, 1, 10, 100}, {0.1, 0.9, 15, 100}, {0.2, 0.8, 10, 50}, {0, 1, 5, 75}};
    for (const auto& c : cases) {
        const auto estimate = TRMovieExporter::estimateGifSize(request.output, c.start, c.end, c.fps, c.quality);
        const QString gif = folder.filePath(QStringLiteral("clip-%1-%2.gif").arg(c.fps).arg(c.quality));
        const std::atomic<bool> never{false};
        TRError error;
        ASSERT_TRUE(TRMovieExporter::exportGif(request.output, c.start, c.end, c.fps, c.quality, gif, never, {}, &error))
            << error.description.toStdString();
        const double written = double(QFileInfo(gif).size());
        ASSERT_TRUE(estimate.has_value());
        EXPECT_NEAR(double(*estimate), written, written * 0.15)
            << "estimate " << *estimate << ", written " << written << " at " << c.fps << " fps, quality "
            << c.quality;
    }
}
