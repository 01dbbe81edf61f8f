#include "shell/TRDropAreaTarget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TRDropAreaTarget::TRDropAreaTarget(Kind kind, QString label, QRect frame)
    : m_kind(kind)
    , m_label(std::move(label))
    , m_frame(frame)
{
}

QString TRDropAreaTarget::attrString() const
{
    const QFontMetrics metrics(QApplication::font());
    QString text = m_label;
    if (m_zemla && text.isEmpty() && m_hasTeam)
        text = m_teamName;
    bool cut = false;
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > 0.65 * m_frame.width()) {
        text.chop(2);
        cut = true;
    }
    return cut ? text + QChar(u'…') : text;
}

void TRDropAreaTarget::drawZemla(QPainter& painter) const
{
    const QRect r = m_frame;
    const int H = r.height();
    if (m_highlighted) {
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0x1759E8));
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, QColor(0x658CF5));
        gradient.setColorAt(1, QColor(0x2765F2));
        painter.fillRect(QRect(r.left(), r.top() + 1, r.width(), H - 2), gradient);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(0x5B83EC));
    }
    painter.setFont(QApplication::font());
    painter.setPen(m_highlighted ? Qt::white : Qt::black);
    const QString text = attrString();
    const int h = QFontMetrics(painter.font()).height();
    painter.drawText(QRect(r.left() + H + 20, r.top() + (H - h) / 2, r.width() - 20, h),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    // The team's icon, or the upload cloud without one, in the row's left square.
    const QRect square(r.left() + 10, r.top(), H, H);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hasTeam && !m_teamIcon.isNull()) {
        painter.drawImage(square, m_teamIcon);
    } else {
        const QColor ink = m_highlighted ? QColor(Qt::white) : QColor(0x4c81ff);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const QRectF c = QRectF(square).adjusted(2, 4, -2, -4);
        painter.drawEllipse(QRectF(c.left(), c.center().y() - c.height() * 0.1, c.width() * 0.45, c.height() * 0.55));
        painter.drawEllipse(QRectF(c.left() + c.width() * 0.25, c.top(), c.width() * 0.5, c.height() * 0.75));
        painter.drawEllipse(QRectF(c.right() - c.width() * 0.45, c.center().y() - c.height() * 0.1, c.width() * 0.45,
                                   c.height() * 0.55));
        painter.setPen(QPen(m_highlighted ? QColor(0x2765F2) : QColor(Qt::white), 1.4));
        const QPointF arrow(c.center().x(), c.bottom() - 1);
        painter.drawLine(arrow, QPointF(arrow.x(), c.top() + c.height() * 0.35));
        painter.drawLine(QPointF(arrow.x() - 2.5, c.top() + c.height() * 0.55), QPointF(arrow.x(), c.top() + c.height() * 0.35));
        painter.drawLine(QPointF(arrow.x() + 2.5, c.top() + c.height() * 0.55), QPointF(arrow.x(), c.top() + c.height() * 0.35));
    }
    if (!m_cornerImage.isNull())
        painter.drawImage(QRect(r.left() + 4, r.bottom() + 1 - 4 - 12, 12, 12), m_cornerImage);
    painter.restore();
}

void TRDropAreaTarget::draw(QPainter& painter) const
{
    if (m_zemla)
        return drawZemla(painter);
    const QRect r = m_frame;
    if (m_highlighted) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(0x5B83EC));
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, QColor(0x658CF5));
        gradient.setColorAt(1, QColor(0x2765F2));
        painter.fillRect(QRect(r.left(), r.top() + 1, r.width(), r.height() - 2), gradient);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0x1759E8));
    }
    painter.setFont(QApplication::font());
    painter.setPen(m_highlighted ? Qt::white : Qt::black);
    int textLeft = 10;
    if (m_kind == Channel) {
        // The team's icon, or a plain mark, then the channel's name.
        const QRect icon(r.left() + 10, r.center().y() - 7, 14, 14);
        if (!m_teamIcon.isNull())
            painter.drawImage(icon, m_teamIcon);
        else
            painter.fillRect(icon, m_highlighted ? QColor(Qt::white) : QColor(0x4c81ff));
        textLeft = 30;
    }
    painter.drawText(r.adjusted(textLeft, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, attrString());
    if (!m_counter)
        return;
    QFont small = QApplication::font();
    small.setPointSize(8);
    const QFontMetrics metrics(small);
    const QString text = QString::number(*m_counter);
    const int width = std::max(26, metrics.horizontalAdvance(text) + 10);
    const int height = metrics.height() + 4;
    const QRectF pill(r.right() - 10 - width, r.center().y() - height / 2.0, width, height);
    QPainterPath path;
    path.addRoundedRect(pill, height / 2.0, height / 2.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_highlighted ? QColor(0xFFFFFF) : QColor(0xBFBFBF));
    painter.setFont(small);
    painter.setPen(m_highlighted ? QColor(0x518cf4) : QColor(Qt::white));
    painter.drawText(pill, Qt::AlignCenter, text);
}
