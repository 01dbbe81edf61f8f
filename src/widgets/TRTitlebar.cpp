#include "widgets/TRTitlebar.h"

#include "widgets/TRControlArt.h"

#include <QPainter>

void TRTitlebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    TRControlArt::draw(painter, QStringLiteral("titleBar"), QRectF(rect()));
}
