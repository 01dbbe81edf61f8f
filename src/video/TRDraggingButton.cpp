#include "video/TRDraggingButton.h"

#include "widgets/TRControlArt.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr qreal draggingIconWidth = 16;
constexpr qreal draggingIconGap = 4;
const QColor draggingTitleColor(0x9A, 0x9A, 0x9A);

// The tab's background where the art has no picture of it: rounded on its outer side.
void draggingDrawTab(QPainter& painter, const QRectF& along)
{
    QPainterPath tab;
    tab.addRoundedRect(along.adjusted(0.5, 0.5, -0.5, 6), 6, 6);
    painter.fillPath(tab, QColor(0xE6, 0xE6, 0xE6));
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    painter.drawPath(tab);
}

// The move sign where the art has none: a cross with arrow heads.
void draggingDrawMoveSign(QPainter& painter, const QRectF& icon)
{
    const QPointF centre = icon.center();
    const qreal arm = icon.width() / 2 - 1;
    painter.setPen(QPen(draggingTitleColor, 1.5));
    painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    for (const QPointF& tip : {QPointF(arm, 0), QPointF(-arm, 0), QPointF(0, arm), QPointF(0, -arm)}) {
        const QPointF side(tip.y() / 3, tip.x() / 3);
        painter.drawLine(centre + tip, centre + tip * 0.6 + side);
        painter.drawLine(centre + tip, centre + tip * 0.6 - side);
    }
}
} // namespace

TRDraggingButton::TRDraggingButton(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
}

void TRDraggingButton::setTitle(const QString& title)
{
    m_title = title;
    updateCache();
    update();
}

void TRDraggingButton::updateCache()
{
    if (m_title.isEmpty() || size().isEmpty())
        return;
    for (int state = 0; state < 3; ++state)
        m_cacheImages[std::size_t(state)] = drawCache(state);
}

QImage TRDraggingButton::drawCache(int) const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Turned a quarter clockwise: the rectangle runs along the tab and the label reads from top
    // to bottom.
    painter.translate(width(), 0);
    painter.rotate(90);
    const QRectF r(0, 0, height(), width());
    if (!TRControlArt::exists(QStringLiteral("tabEditorDragME"))
        || !TRControlArt::draw(painter, QStringLiteral("tabEditorDragME"), r))
        draggingDrawTab(painter, r);

    const QSizeF art = TRControlArt::size(QStringLiteral("btnEditor_move"));
    const qreal iconHeight = art.isEmpty() ? draggingIconWidth : draggingIconWidth * art.height() / art.width();
    const QRectF icon(r.x() + m_margin.x(), r.y() + std::round((r.height() - iconHeight) / 2 + m_margin.y()),
                      draggingIconWidth, iconHeight);
    if (!TRControlArt::exists(QStringLiteral("btnEditor_move"))
        || !TRControlArt::draw(painter, QStringLiteral("btnEditor_move"), icon))
        draggingDrawMoveSign(painter, icon);

    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const qreal textHeight = QFontMetricsF(font).height();
    const QRectF label(r.x() + m_margin.x() + draggingIconWidth + draggingIconGap,
                       r.y() + m_margin.y() + (r.height() - textHeight) / 2,
                       r.width() - 2 * m_margin.x() - draggingIconWidth - draggingIconGap, textHeight);
    painter.setPen(draggingTitleColor);
    painter.drawText(label, Qt::AlignCenter, m_title);
    return image;
}

void TRDraggingButton::paintEvent(QPaintEvent*)
{
    const QImage& picture = m_cacheImages[std::size_t(m_state)];
    if (picture.isNull())
        return;
    QPainter painter(this);
    // Its pixels, transparent ones included, replace what is below.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect(), picture);
}

void TRDraggingButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateCache();
}

void TRDraggingButton::enterEvent(QEnterEvent*)
{
    if (m_state == 1) {
        m_state = 2;
        update();
    }
}

void TRDraggingButton::leaveEvent(QEvent*)
{
    mouseExited();
}

void TRDraggingButton::mouseExited()
{
    if (m_state == 2) {
        m_state = 1;
        update();
    }
}

void TRDraggingButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_state = rect().contains(mapFromGlobal(QCursor::pos())) ? 2 : 1;
}
