#include "widgets/TRFiletypeSelector.h"

#include "foundation/TRGeometry.h"
#include "widgets/TRControlArt.h"

#include <QFontMetricsF>
#include <QPainter>

TRFiletypeSelector::TRFiletypeSelector(QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    updateCache();
}

void TRFiletypeSelector::updateCache()
{
    update();
}

QString TRFiletypeSelector::shownText() const
{
    return QStringLiteral(".%1").arg(currentText());
}

void TRFiletypeSelector::paintEvent(QPaintEvent*)
{
    const qreal w = width(), h = height();
    QPainter painter(this);
    TRControlArt::draw(painter, QStringLiteral("fldName_center"), QRectF(0, 0, w - 6, h));
    TRControlArt::draw(painter, QStringLiteral("fldName_right"), QRectF(w - 6, 0, 6, h));
    // The joint with the title field, from the bottom up, two points short of the top.
    painter.fillRect(TRGeometry::flipped(QRectF(0, 0, 1, h - 2), h), QColor(0x1b, 0x1b, 0x1b));
    const QString text = shownText();
    const QFontMetricsF metrics(font());
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    const QRectF place((w - size.width()) / 2, (h - size.height()) / 2 - 2, size.width() + 1, size.height() + 1);
    painter.setPen(m_isMouseIn ? QColor(0xff, 0xff, 0xff) : QColor(0x97, 0xab, 0xb4));
    painter.drawText(TRGeometry::flipped(place, h), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TRFiletypeSelector::enterEvent(QEnterEvent* event)
{
    m_isMouseIn = true;
    update();
    QComboBox::enterEvent(event);
}

void TRFiletypeSelector::leaveEvent(QEvent* event)
{
    m_isMouseIn = false;
    update();
    QComboBox::leaveEvent(event);
}
