/*
 * Measures and paints a menu row with an optional icon and a title, and runs the row's action on a
 * click. The menu reads itemWidth when it adds the row, and painting uses the same margins and
 * font, so the measured width fits what is drawn up to the cap on long titles.
 */
#include "widgets/TRContextMenuTextItem.h"

#include "foundation/ColorHelpers.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <algorithm>

TRContextMenuTextItem::TRContextMenuTextItem(const QString& title, const QIcon& icon, Action action, QWidget* parent)
    : TRContextMenuItem(parent)
    , m_title(title)
    , m_icon(icon)
    , m_action(std::move(action))
    , m_font(QApplication::font())
    , m_color(TRDarkTheme::isDarkMode() ? TRColor::colorFromRGBString(QStringLiteral("e5e5e5")) : QColor(Qt::black))
{
}

void TRContextMenuTextItem::setTitle(const QString& title)
{
    // Only repaints: the menu took the row's width when the row was added.
    m_title = title;
    update();
}

void TRContextMenuTextItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

double TRContextMenuTextItem::itemWidth() const
{
    double width = 2 * horMargin + QFontMetricsF(m_font).horizontalAdvance(m_title);
    if (!m_icon.isNull())
        width += horSpace + imageWidth;
    // Wide rows get one fixed width: 200 stays 200, while 201 and 600 both become 215.
    return width > 200 ? 215 : width;
}

void TRContextMenuTextItem::paintEvent(QPaintEvent*)
{
    const bool dark = TRDarkTheme::isDarkMode();
    QPainter painter(this);
    const QString fill = selected() ? QStringLiteral("4265F6")
                         : dark     ? QStringLiteral("2F3037")
                                    : QStringLiteral("F8F8F8");
    painter.fillRect(rect(), TRColor::colorFromRGBString(fill));
    const qreal h = height();
    double x = horMargin;
    if (!m_icon.isNull()) {
        m_icon.paint(&painter,
                     QRect(int(horMargin), int(h - verMargin - imageHeight), int(imageWidth), int(imageHeight)));
        x += horSpace + imageWidth;
    }
    const QFontMetricsF metrics(m_font);
    // The title's box is at most 200 wide, however long the title.
    const QSizeF text(std::min(metrics.horizontalAdvance(m_title), 200.0), metrics.height());
    // Measured from the bottom: a point above the middle.
    const QRectF place(x, h / 2 - text.height() / 2 + 1, text.width(), text.height());
    painter.setFont(m_font);
    painter.setPen(selected() ? QColor(Qt::white) : m_color);
    painter.drawText(TRGeometry::flipped(place, h), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void TRContextMenuTextItem::clicked()
{
    // The action may close and delete the menu, and this item with it: it runs last.
    QPointer<TRContextMenuTextItem> alive(this);
    TRContextMenuItem::clicked();
    if (alive && m_action) {
        // The local copy keeps the function alive while it runs, even if the action deletes this
        // row and m_action with it.
        const Action action = m_action;
        action();
    }
}
