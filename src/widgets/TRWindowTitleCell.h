#pragma once

#include <QFont>
#include <QRectF>

// Where the title field draws and edits its text: the field's rectangle less an equal strip at
// top and bottom, so that the text sits in the middle of the name field's picture.
class TRWindowTitleCell {
public:
    // The rectangle inset vertically by floor((height - (ascent + descent)) / 2 - 2) on each side.
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF& rect, const QFont& font);
};
