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
    bool cut = false;
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > 0.65 * m_frame.width()) {
        text.chop(2);
        cut = true;
    }
    return cut ? text + QChar(u'…') : text;
}

void TRDropAreaTarget::draw(QPainter& painter) const
{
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
