#pragma once

#include "recorder/webcam/VRIWebcamGeometry.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The webcam overlay of the recording frame: a window of its own above the recorded area (the
// frame shows only its border while recording), so the recording sees the camera's picture.
// The picture fills the overlay less 6 on every side over a black ground; the four round
// handles show at its corners while no recording runs. Without a compositor nothing of the
// window may be clear, so it is cut to the picture and the handles.
class VRIWebcamView : public QWidget {
    Q_OBJECT
public:
    VRIWebcamView();

    void setPicture(const QImage& picture);
    // Recording hides the handles and lets every click through.
    void setIsRecordingMode(bool recording);
    bool isRecordingMode() const { return m_recording; }

signals:
    // A press (global pointer), where the overlay was then, and which corner it grabbed.
    void pressed(const QPoint& global, VRIWebcamGeometry::Corner corner);
    void dragged(const QPoint& global);
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateMask();

    QImage m_picture;
    bool m_recording = false;
    bool m_pressed = false;
};
