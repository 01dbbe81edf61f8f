#include "shell/TRTagTooltipView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

TRTagTooltipView::TRTagTooltipView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QFont TRTagTooltipView::textFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

void TRTagTooltipView::setText(const QString& text)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text] { setText(text); }, Qt::QueuedConnection);
        return;
    }
    m_text = text;
    update();
}

QString TRTagTooltipView::text() const
{
    return m_text;
}

QSize TRTagTooltipView::requiredSize() const
{
    const int textWidth = QFontMetrics(textFont()).horizontalAdvance(m_text);
    return QSize(std::max(minimumWidth, 2 * horMargin + textWidth), bubbleHeight);
}

QPoint TRTagTooltipView::pointerOffset() const
{
    return QPoint(width() / 2, 0);
}

void TRTagTooltipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The body sits below the pointer; the pointer's tip touches the top edge.
    const QRectF body(0.5, pointerHeight + 0.5, width() - 1.0, height() - pointerHeight - 1.0);
    QPainterPath bubble;
    bubble.addRoundedRect(body, 6, 6);
    const qreal tipX = pointerOffset().x();
    QPainterPath pointer;
    pointer.moveTo(tipX - pointerHeight, pointerHeight + 1);
    pointer.lineTo(tipX, 0);
    pointer.lineTo(tipX + pointerHeight, pointerHeight + 1);
    pointer.closeSubpath();
    painter.fillPath(bubble.united(pointer), QColor(40, 40, 40, 230));

    painter.setPen(Qt::white);
    painter.setFont(textFont());
    painter.drawText(QRect(horMargin, pointerHeight, width() - 2 * horMargin, height() - pointerHeight),
                     Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

void TRTagTooltipView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_clicked)
        m_clicked();
}
