#pragma once

#include "widgets/TREditorButton.h"

#include <QColor>

// An editor button showing a colour swatch over its background (the colour panel's swatches).
class TRImageEditorColorButton : public TREditorButton {
    Q_OBJECT
public:
    using TREditorButton::TREditorButton;

    QColor color() const { return m_color; }
    // Stores the colour (no new cache).
    void setColor(const QColor& color) { m_color = color; }

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;

private:
    QColor m_color;
};
