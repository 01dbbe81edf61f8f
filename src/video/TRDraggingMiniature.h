#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

// What the video viewer shows while the movie is dragged outside the program: a small picture
// of the viewer. It takes no drops (the pointer shows that nothing can be dropped there).
class TRDraggingMiniature : public QWidget {
    Q_OBJECT
public:
    static constexpr int longerSide = 240;
    // From the bottom-left corner of the screen.
    static constexpr int inset = 20;
    // How long the viewer takes to shrink into its miniature.
    static constexpr int shrinkMs = 250;

    explicit TRDraggingMiniature(QWidget* parent = nullptr);

    // The frame the viewer of that size shrinks to on a screen (its free area, Qt's
    // coordinates): the viewer's proportions, 240 on the longer side, 20 points right of and
    // above the area's bottom-left corner.
    static QRect miniatureFrame(const QSize& window, const QRect& screen);

    QImage miniImage() const { return m_miniImage; }
    void setMiniImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_miniImage;
};
