#include "widgets/TRSquareImageButton.h"

#include "widgets/TRControlArt.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TRSquareImageButton::TRSquareImageButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    updateCache();
}

void TRSquareImageButton::setMargin(const QPointF& margin, bool update)
{
    m_margin = margin;
    if (update)
        updateCache();
}

void TRSquareImageButton::setTitle(const QString& title)
{
    setText(title);
    updateCache();
}

void TRSquareImageButton::setAlternateTitle(const QString& title)
{
    m_alternateTitle = title;
    updateCache();
}

void TRSquareImageButton::updateCache()
{
    if (text().isEmpty() || size().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const int kept = m_state;
    for (int state = 0; state < 3; ++state) {
        QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        m_state = state;
        QPainter painter(&picture);
        drawCache(painter, QRectF(QPointF(0, 0), QSizeF(size())));
        m_cache[state] = picture;
    }
    m_state = kept;
    update();
}

QImage TRSquareImageButton::cacheImage(int state) const
{
    return state >= 0 && state < int(m_cache.size()) ? m_cache[state] : QImage();
}

void TRSquareImageButton::drawCache(QPainter& painter, const QRectF& rect)
{
    const qreal h = rect.height();
    QString name = m_alternateTitle;
    if (m_state == 2)
        name += QLatin1String("Hovered");
    const QSizeF own = TRControlArt::size(name);
    if (!own.isEmpty()) {
        const qreal imageHeight = 16 * own.height() / own.width();
        // Centred on the height, moved up by the margin's y (the margin is given y-up).
        const qreal y = h - std::round((h - imageHeight) / 2 + m_margin.y()) - imageHeight;
        TRControlArt::draw(painter, name, QRectF(m_margin.x(), y, 16, imageHeight));
    }
    if (text().isEmpty())
        return;
    QFont font = QWidget::font();
    font.setPixelSize(11);
    const qreal titleHeight = QFontMetricsF(font).height();
    const qreal y = h - ((h - titleHeight) / 2 + m_margin.y()) - titleHeight;
    painter.setFont(font);
    painter.setPen(QColor(0x5a, 0x5a, 0x5a));
    painter.drawText(QRectF(m_margin.x() + 20, y, rect.width() - 2 * m_margin.x() - 20, titleHeight), Qt::AlignCenter,
                     text());
}

void TRSquareImageButton::paintEvent(QPaintEvent*)
{
    const QImage& picture = m_cache[m_state];
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), picture);
}

void TRSquareImageButton::enterEvent(QEnterEvent* event)
{
    if (m_state == 1) {
        m_state = 2;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void TRSquareImageButton::leaveEvent(QEvent* event)
{
    if (m_state == 2) {
        m_state = 1;
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void TRSquareImageButton::showEvent(QShowEvent* event)
{
    m_state = underMouse() ? 2 : 1;
    QAbstractButton::showEvent(event);
}
