#include "preferences/team/TRZemlaConnectedAccountView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

TRZemlaConnectedAccountView::TRZemlaConnectedAccountView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setMouseTracking(true);
}

void TRZemlaConnectedAccountView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Taken first: the block may rebuild the list this row is in.
    std::function<void()> block;
    if (starRect().adjusted(-3, -3, 3, 3).contains(at))
        block = m_faveBlock;
    else if (crossRect().adjusted(-3, -3, 3, 3).contains(at))
        block = m_closeBlock;
    if (block)
        block();
}

void TRZemlaConnectedAccountView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int hovered = starRect().adjusted(-3, -3, 3, 3).contains(at)    ? 1
                        : crossRect().adjusted(-3, -3, 3, 3).contains(at) ? 2
                                                                          : 0;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setToolTip(hovered == 1   ? TRStrings::text(QStringLiteral("TRZemlaSettings"), QStringLiteral("Make default"))
                   : hovered == 2 ? TRStrings::text(QStringLiteral("TRZemlaSettings"), QStringLiteral("Delete"))
                                  : QString());
        update();
    }
}

void TRZemlaConnectedAccountView::leaveEvent(QEvent*)
{
    m_hovered = 0;
    update();
}

void TRZemlaConnectedAccountView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TRDarkTheme::isDarkMode();
    const int W = width(), H = height();
    painter.fillRect(rect(), dark ? QColor(0x4a, 0x4b, 0x50) : QColor(0xd6, 0xd3, 0xd5));
    painter.fillRect(QRect(1, 1, W - 2, H - 2), dark ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    const QRectF logo(6, 6, 32, 32);
    if (!m_logo.isNull()) {
        painter.drawImage(logo, m_logo);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4c, 0x81, 0xff));
        painter.drawRoundedRect(logo, 5, 5);
        QFont initial = font();
        initial.setPixelSize(16);
        initial.setBold(true);
        painter.setFont(initial);
        painter.setPen(Qt::white);
        painter.drawText(logo, Qt::AlignCenter, m_teamName.left(1).toUpper());
    }
    const QColor ink = dark ? QColor(0xe8, 0xe8, 0xea) : Qt::black;
    QFont label = font();
    label.setPixelSize(12);
    QFont bold = label;
    bold.setBold(true);
    painter.setPen(ink);
    painter.setFont(label);
    painter.drawText(QRectF(45, 6, 44, 15), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Name"));
    painter.drawText(QRectF(45, 22, 44, 15), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Team"));
    const qreal textWidth = W - 90 - 40;
    painter.setFont(bold);
    painter.drawText(QRectF(90, 6, textWidth, 15), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(bold).elidedText(m_userName, Qt::ElideRight, textWidth));
    painter.setFont(label);
    painter.drawText(QRectF(90, 22, textWidth, 15), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(label).elidedText(m_teamName, Qt::ElideRight, textWidth));
    // The star: filled gold for the default account or under the pointer.
    QPainterPath star;
    const QPointF c = QRectF(starRect()).center();
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0) ? 7 : 3;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p = c + QPointF(r * std::cos(angle), r * std::sin(angle));
        i == 0 ? star.moveTo(p) : star.lineTo(p);
    }
    star.closeSubpath();
    if (m_fave || m_hovered == 1)
        painter.fillPath(star, QColor(0xf5, 0xb3, 0x1b));
    else
        painter.strokePath(star, QPen(QColor(0x9a, 0x9b, 0xa0), 1.2));
    // The cross: red under the pointer.
    const QRectF cross = QRectF(crossRect()).adjusted(3, 3, -3, -3);
    painter.setPen(
        QPen(m_hovered == 2 ? QColor(0xeb, 0x3b, 0x2e) : QColor(0x9a, 0x9b, 0xa0), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}
