#include "editor/TRImageEditorMiniature.h"

#include <QDropEvent>
#include <QPainter>

#include <cmath>

TRImageEditorMiniature::TRImageEditorMiniature()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TRImageEditorMiniature"));
    setWindowTitle(QStringLiteral("Image Editor miniature"));
    // A drop target, so that the pointer shows the drop is not allowed here.
    setAcceptDrops(true);
}

QSize TRImageEditorMiniature::miniatureSize(const QSize& picture)
{
    if (picture.isEmpty())
        return QSize(longerSide, longerSide);
    if (picture.width() > picture.height())
        return QSize(longerSide, int(std::lround(double(picture.height()) * longerSide / picture.width())));
    return QSize(int(std::lround(double(picture.width()) * longerSide / picture.height())), longerSide);
}

QRect TRImageEditorMiniature::miniatureFrame(const QSize& picture, const QRect& screen)
{
    const QSize size = miniatureSize(picture);
    return QRect(QPoint(screen.left() + inset, screen.bottom() + 1 - inset - size.height()), size);
}

void TRImageEditorMiniature::setMiniImage(const QImage& image)
{
    m_miniImage = image;
    update();
}

void TRImageEditorMiniature::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_miniImage.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(rect()), m_miniImage);
}

void TRImageEditorMiniature::dragEnterEvent(QDragEnterEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void TRImageEditorMiniature::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void TRImageEditorMiniature::dropEvent(QDropEvent* event)
{
    event->ignore();
}
