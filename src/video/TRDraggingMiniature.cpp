#include "video/TRDraggingMiniature.h"

#include <QPainter>

TRDraggingMiniature::TRDraggingMiniature(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRDraggingMiniature"));
}

void TRDraggingMiniature::setMiniImage(const QImage& image)
{
    m_miniImage = image;
    update();
}

void TRDraggingMiniature::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_miniImage.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_miniImage);
}
