#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

// What the editor window shrinks to while its image is dragged out: a picture of the window,
// 240 points on its longer side, near the bottom-left corner of the window's screen. Dropping
// the image on it does nothing, so that drag counts as cancelled and the editor comes back.
class TRImageEditorMiniature : public QWidget {
    Q_OBJECT
public:
    static constexpr int longerSide = 240;
    // From the screen's bottom-left corner.
    static constexpr int inset = 20;

    TRImageEditorMiniature();

    // The miniature's size for a picture of that size: the picture's proportions, 240 on the
    // longer side.
    static QSize miniatureSize(const QSize& picture);
    // Its frame on a screen (the available area in Qt's coordinates).
    static QRect miniatureFrame(const QSize& picture, const QRect& screen);

    QImage miniImage() const { return m_miniImage; }
    void setMiniImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_miniImage;
};
