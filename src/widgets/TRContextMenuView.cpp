/*
 * Paints a menu's plate with its shadow and passes on the pointer's comings and goings.
 * borderPath() derives the outline from the widget's size and the rounding bits, and paintEvent()
 * uses that one path for the shadow, the fill and the dark border, so the three keep the same
 * shape. The enter and leave handlers look up the window at each event and tell the submenu
 * delegate before they call the menu's setSelected().
 */
#include "widgets/TRContextMenuView.h"

#include "foundation/ColorHelpers.h"
#include "foundation/TRDarkTheme.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRContextMenuSubmenuDelegate.h"

#include <QPainter>
#include <QPainterPathStroker>

TRContextMenuView::TRContextMenuView(QWidget* parent)
    : QWidget(parent)
{
}

void TRContextMenuView::setMenuRounded(int rounded)
{
    m_menuRounded = rounded;
    update();
}

QPainterPath TRContextMenuView::borderPath() const
{
    // The inset leaves room for the shadow: in a 110 by 60 widget the plate runs from (5, 5) to
    // (105, 55).
    const qreal s = shadowSize(), r = borderRadius();
    const QRectF plate = QRectF(rect()).adjusted(s, s, -s, -s);
    const qreal left = plate.left(), top = plate.top(), right = plate.right(), bottom = plate.bottom();
    QPainterPath path;
    path.moveTo(left, bottom - r);
    // Up the left side to the top-left corner.
    if (m_menuRounded & 2) {
        path.lineTo(left, top + r);
        // Angles count counter-clockwise from three o'clock, so 180 with a sweep of -90 goes
        // clockwise from the circle's left point to its top, where the next line starts.
        path.arcTo(QRectF(left, top, 2 * r, 2 * r), 180, -90);
    } else {
        path.lineTo(left, top);
    }
    // Along the top to the top-right corner.
    if (m_menuRounded & 1) {
        path.lineTo(right - r, top);
        path.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 90, -90);
    } else {
        path.lineTo(right, top);
    }
    // Down the right side; the bottom corners are always round.
    path.lineTo(right, bottom - r);
    path.arcTo(QRectF(right - 2 * r, bottom - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(left + r, bottom);
    path.arcTo(QRectF(left, bottom - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

void TRContextMenuView::paintEvent(QPaintEvent*)
{
    const bool dark = TRDarkTheme::isDarkMode();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath plate = borderPath();
    // A soft shadow a point right of and below the plate, fading over the shadow's size.
    const QPainterPath shadow = plate.translated(1, 1);
    QPainterPathStroker spread;
    // Widths 10, 8, 6, 4 and 2 reach 5 to 1 points beyond the outline. The faint layers add up, so
    // the shadow is darkest where all five overlap, next to the plate.
    for (int width = int(2 * shadowSize()); width > 0; width -= 2) {
        spread.setWidth(width);
        painter.fillPath(spread.createStroke(shadow).united(shadow), QColor(0, 0, 0, 14));
    }
    painter.fillPath(plate, dark ? TRColor::colorFromRGBString(QStringLiteral("2F3037")) : QColor(255, 255, 255, 247));
    if (dark) {
        painter.setPen(TRColor::colorFromRGBString(QStringLiteral("585654")));
        painter.drawPath(plate);
    }
}

void TRContextMenuView::enterEvent(QEnterEvent* event)
{
    // Null when the window is not a TRContextMenu; then neither the delegate nor a menu is told.
    auto* menu = qobject_cast<TRContextMenu*>(window());
    if (m_submenuDelegate && menu)
        m_submenuDelegate->submenuMouseEntered(menu);
    if (menu)
        menu->setSelected(true);
    QWidget::enterEvent(event);
}

void TRContextMenuView::leaveEvent(QEvent* event)
{
    auto* menu = qobject_cast<TRContextMenu*>(window());
    if (m_submenuDelegate && menu)
        m_submenuDelegate->submenuMouseExited(menu);
    if (menu)
        menu->setSelected(false);
    QWidget::leaveEvent(event);
}
