#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The webcam window's picture: the camera live, or the photo taken, over black; the picture
// keeps its aspect ratio, centred.
class TRWebcamPreview : public QWidget {
    Q_OBJECT
public:
    explicit TRWebcamPreview(QWidget* parent = nullptr);

    void setLive(const QImage& picture);
    // A photo stands instead of the live picture until it is cleared.
    void setPhoto(const QImage& photo);
    void clearPhoto();
    // Why there is no picture ("No camera is connected"), told in its place until a picture
    // comes; empty: none.
    void setMessage(const QString& message);
    QString message() const { return m_message; }
    bool showsPhoto() const { return !m_photo.isNull(); }
    bool hasPicture() const { return !m_live.isNull(); }
    QImage livePicture() const { return m_live; }

signals:
    // The camera's first picture now covers the window.
    void firstPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_live;
    QImage m_photo;
    QString m_message;
};
