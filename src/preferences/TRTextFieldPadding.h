#pragma once

#include <QRectF>
#include <QSizeF>

class QFont;

// Where a field's text sits inside its frame: inset by the padding's width on the left and right,
// and by the padding's height at the top and bottom, or, with no height given, by as much as
// centres one line of the font vertically (two points above the middle).
namespace TRTextFieldPadding {

// The text height is the font's ascender minus its descender.
QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, const QSizeF& padding, qreal textHeight);
QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, const QSizeF& padding, const QFont& font);

} // namespace TRTextFieldPadding
