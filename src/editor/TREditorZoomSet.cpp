#include "editor/TREditorZoomSet.h"

#include "editor/TRImageEditorToolbarDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TREditorZoomSet::TREditorZoomSet(TRImageEditorToolbarDelegate& delegate, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
{
    setObjectName(QStringLiteral("TREditorZoomSet"));
    setMouseTracking(true);
    resize(72, 24);
}

TREditorZoomSet::State TREditorZoomSet::zoneAt(const QPoint& point) const
{
    const int third = static_cast<int>(std::lround(width() / 3.0));
    if (!rect().contains(point))
        return Outside;
    if (point.x() < third)
        return Left;
    if (point.x() >= width() - third)
        return Right;
    return Outside;
}

void TREditorZoomSet::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void TREditorZoomSet::mouseMoveEvent(QMouseEvent* event)
{
    setState(zoneAt(event->position().toPoint()));
}

void TREditorZoomSet::leaveEvent(QEvent*)
{
    setState(Outside);
}

void TREditorZoomSet::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The zone at the release decides.
    setState(zoneAt(event->position().toPoint()));
    switch (m_state) {
    case Right:
        return m_delegate.toolbarZoomIn();
    case Left:
        return m_delegate.toolbarZoomOut();
    case Outside:
        return m_delegate.toolbarFit();
    }
}

void TREditorZoomSet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int third = static_cast<int>(std::lround(width() / 3.0));
    const QRect zones[] = {QRect(0, 0, third, height()), QRect(third, 0, width() - 2 * third, height()),
                           QRect(width() - third, 0, third, height())};
    painter.fillRect(rect(), QColor(0x2b, 0x2b, 0x2b));
    if (m_state == Left)
        painter.fillRect(zones[0], QColor(0x4a, 0x4a, 0x4a));
    if (m_state == Right)
        painter.fillRect(zones[2], QColor(0x4a, 0x4a, 0x4a));
    painter.setPen(Qt::white);
    painter.drawText(zones[0], Qt::AlignCenter, QStringLiteral("−"));
    painter.drawText(zones[1], Qt::AlignCenter, QStringLiteral("⤢"));
    painter.drawText(zones[2], Qt::AlignCenter, QStringLiteral("+"));
}
