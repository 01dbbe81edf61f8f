/*
 * Lets the base button paint itself first, then fills a rounded swatch over it, so changing the
 * colour takes only a repaint. A press also repaints the widget two levels up.
 */
#include "widgets/TRColorPickerButton.h"

#include <QPainter>
#include <QPainterPath>

TRColorPickerButton::TRColorPickerButton(QWidget* parent)
    : TREditorButton(parent)
    , m_backColor(QColor::fromRgbF(229.0f / 256, 4.0f / 256, 4.0f / 256, 1))
{
}

void TRColorPickerButton::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void TRColorPickerButton::paintEvent(QPaintEvent* event)
{
    TREditorButton::paintEvent(event);
    QPainterPath swatch;
    // Five points stay free on each side: a 40 by 30 button gets a 30 by 20 swatch.
    swatch.addRoundedRect(QRectF(rect()).adjusted(5, 5, -5, -5), 4, 4);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(swatch, m_backColor);
}

void TRColorPickerButton::mousePressEvent(QMouseEvent* event)
{
    // The bar around the swatch redraws with it (its panel's pointer).
    if (QWidget* bar = parentWidget() ? parentWidget()->parentWidget() : nullptr)
        bar->update();
    TREditorButton::mousePressEvent(event);
}
