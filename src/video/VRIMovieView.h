#pragma once

#include <QImage>
#include <QVideoSink>
#include <QWidget>

// Shows the player's frames with their aspect ratio kept, drawn as a plain widget (no native
// child window, so the viewer keeps the keyboard and its shortcuts). Clicks fall through.
class VRIMovieView : public QWidget {
    Q_OBJECT

public:
    explicit VRIMovieView(QWidget* parent = nullptr);

    QVideoSink* videoSink() { return &m_sink; }
    // The movie's pixel size, once a frame arrived.
    QSize videoSize() const { return m_frame.size(); }
    // The frame shown now; null before the first.
    QImage currentFrame() const { return m_frame; }
    void clear();
    // A picture shown until the player sends its own (the movie's first, read when it opens:
    // the player shows nothing before it plays or seeks).
    void showPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoSink m_sink;
    QImage m_frame;
};
