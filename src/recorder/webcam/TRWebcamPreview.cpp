#include "recorder/webcam/TRWebcamPreview.h"

#include <QPainter>

TRWebcamPreview::TRWebcamPreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRWebcamPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRWebcamPreview::setLive(const QImage& picture)
{
    const bool first = m_live.isNull() && !picture.isNull();
    m_live = picture;
    if (!picture.isNull())
        m_message.clear();
    if (m_photo.isNull())
        update();
    if (first)
        emit firstPicture();
}

void TRWebcamPreview::setPhoto(const QImage& photo)
{
    m_photo = photo;
    update();
}

void TRWebcamPreview::setMessage(const QString& message)
{
    m_message = message;
    update();
}

void TRWebcamPreview::clearPhoto()
{
    m_photo = QImage();
    update();
}

void TRWebcamPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage& shown = m_photo.isNull() ? m_live : m_photo;
    if (shown.isNull()) {
        if (!m_message.isEmpty()) {
            QFont font = painter.font();
            font.setPixelSize(18);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(rect().adjusted(40, 0, -40, 0), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        }
        return;
    }
    QSize fitted = shown.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown);
}
