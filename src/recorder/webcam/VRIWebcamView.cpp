#include "recorder/webcam/VRIWebcamView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {
constexpr double handleDiameter = 12;
constexpr double handleInset = 7;

std::array<QPointF, 4> handleCentres(const QSize& size)
{
    const double w = size.width(), h = size.height();
    return {QPointF(handleInset, handleInset), QPointF(w - handleInset, handleInset),
            QPointF(handleInset, h - handleInset), QPointF(w - handleInset, h - handleInset)};
}
} // namespace

VRIWebcamView::VRIWebcamView()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("VRIWebcamView"));
    setWindowTitle(QStringLiteral("Webcam"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(VRIWebcamGeometry::initial().toRect());
}

void VRIWebcamView::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void VRIWebcamView::setIsRecordingMode(bool recording)
{
    m_recording = recording;
    setWindowFlag(Qt::WindowTransparentForInput, recording);
    updateMask();
    update();
}

void VRIWebcamView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int inset = int(VRIWebcamGeometry::inset);
    const QRect image = rect().adjusted(inset, inset, -inset, -inset);
    painter.fillRect(rect(), Qt::black);
    if (!m_picture.isNull())
        painter.drawImage(image, m_picture);
    if (m_recording)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::white);
    for (const QPointF& centre : handleCentres(size()))
        painter.drawEllipse(centre, handleDiameter / 2, handleDiameter / 2);
}

void VRIWebcamView::resizeEvent(QResizeEvent*)
{
    updateMask();
}

void VRIWebcamView::updateMask()
{
    const int inset = int(VRIWebcamGeometry::inset);
    QRegion shape(rect().adjusted(inset, inset, -inset, -inset));
    if (!m_recording)
        for (const QPointF& centre : handleCentres(size())) {
            const QRect disc = QRectF(centre.x() - handleDiameter / 2 - 1, centre.y() - handleDiameter / 2 - 1,
                                      handleDiameter + 2, handleDiameter + 2)
                                   .toAlignedRect();
            shape += QRegion(disc, QRegion::Ellipse);
        }
    setMask(shape);
}

void VRIWebcamView::mousePressEvent(QMouseEvent* event)
{
    if (m_recording || event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // The corners in the frame's terms: y up from the overlay's bottom edge.
    const QPointF at(event->position().x(), height() - event->position().y());
    emit pressed(event->globalPosition().toPoint(), VRIWebcamGeometry::cornerAt(QSizeF(size()), at));
}

void VRIWebcamView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed)
        emit dragged(event->globalPosition().toPoint());
}

void VRIWebcamView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    emit released();
}
