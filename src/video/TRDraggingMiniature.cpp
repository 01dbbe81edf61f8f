#include "video/TRDraggingMiniature.h"

#include <QPainter>

TRDraggingMiniature::TRDraggingMiniature(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TRDraggingMiniature"));
}

QRect TRDraggingMiniature::miniatureFrame(const QSize& window, const QRect& screen)
{
    const QSize size = window.height() > window.width()
                           ? QSize(qRound(double(window.width()) / window.height() * longerSide), longerSide)
                           : QSize(longerSide, qRound(double(window.height()) / window.width() * longerSide));
    return QRect(QPoint(screen.left() + inset, screen.bottom() + 1 - inset - size.height()), size);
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
