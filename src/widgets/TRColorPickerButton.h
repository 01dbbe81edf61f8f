#pragma once

#include "widgets/TREditorButton.h"

#include <QColor>

// The bottom bar's colour swatch: the cached button with the current colour drawn over it at
// every repaint, so a new colour needs no new cache.
class TRColorPickerButton : public TREditorButton {
    Q_OBJECT
public:
    explicit TRColorPickerButton(QWidget* parent = nullptr);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_backColor;
};
