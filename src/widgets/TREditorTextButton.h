#pragma once

#include "widgets/TREditorButton.h"

#include <QFont>
#include <QPointF>

#include <optional>

// An editor button that draws its title in white over the background; its font and shadow come
// from the style (the tag divided by 10).
class TREditorTextButton : public TREditorButton {
    Q_OBJECT
public:
    using TREditorButton::TREditorButton;

    // Styles 0 and 24: bold 12 points; 3: 16 points; 7: bold 24 points; any other: 12 points.
    QFont font() const;
    // The title's shadow offset (Qt's y-down); none for styles 4 and 7.
    std::optional<QPointF> shadowOffset() const;
    // The title's size in the button's font.
    QSizeF titleSize() const;
    // Width = title width + (height - title height) + 4; the height stays.
    void sizeToFit();

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;
};
