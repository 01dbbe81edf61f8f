#pragma once

#include <QImage>
#include <QWidget>

// Shows the player's frames with their aspect ratio kept, drawn as a plain widget (no native
// child window, so the viewer keeps the keyboard and its shortcuts). Clicks fall through.
class VRIMovieView : public QWidget {
    Q_OBJECT

public:
    explicit VRIMovieView(QWidget* parent = nullptr);

    // The movie's pixel size, once a frame arrived.
    QSize videoSize() const { return m_frame.size(); }
    // The frame shown now; null before the first.
    QImage currentFrame() const { return m_frame; }
    void clear();
    // A picture shown until the next: the player's frames, and before them the movie's first
    // picture, read when it opens (the player shows nothing before it plays or seeks).
    void showPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};
