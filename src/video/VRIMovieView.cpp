#include "video/VRIMovieView.h"

#include <QPainter>

VRIMovieView::VRIMovieView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VRIMovieView::clear()
{
    m_frame = QImage();
    update();
}

void VRIMovieView::showPicture(const QImage& picture)
{
    m_frame = picture;
    update();
}

void VRIMovieView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_frame.isNull())
        return;
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
