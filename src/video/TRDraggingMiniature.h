#pragma once

#include <QImage>
#include <QWidget>

// What the video viewer shows while the movie is dragged outside the program: a small picture
// of the viewer. It takes no drops (the pointer shows that nothing can be dropped there).
class TRDraggingMiniature : public QWidget {
    Q_OBJECT
public:
    explicit TRDraggingMiniature(QWidget* parent = nullptr);

    QImage miniImage() const { return m_miniImage; }
    void setMiniImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_miniImage;
};
