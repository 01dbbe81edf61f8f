#pragma once

#include "widgets/VRIThreeSliceButton.h"

#include <QImage>
#include <QSizeF>
#include <QString>

// The recorder's three-slice button with a centred icon or text: the controls bar's arrow,
// rectangle and pause buttons, and the base of the video viewer's play button (which draws its
// icon without slices).
//
// Background (ButtonType): 1 blue, 2 white, any other value no slices. What is drawn over it
// (ButtonIconType): 1 the icon at its size, centred; 2 the text (white, 14 points), "Снято!" when
// none is set; any other value nothing.
class VRIComposeButtonWithIcon : public VRIThreeSliceButton {
    Q_OBJECT
public:
    enum Background { Blue = 1, White = 2 };
    enum IconType { Icon = 1, Text = 2 };

    explicit VRIComposeButtonWithIcon(QWidget* parent = nullptr);

    // A button at the frame (top-left coordinates of the parent) with its types and icon set and
    // initButton() run; it has no action yet. A subclass that wants its own instances makes them
    // with its own create().
    static VRIComposeButtonWithIcon* create(const QRect& frame, int backgroundType, int iconType, const QImage& icon,
                                            const QSizeF& iconSize, QWidget* parent);

    // Unchecked, normal, not hovered or held; for a known background its pictures and the slices
    // 5, 70, 5 with the height 28. Callers set their own sizes afterwards.
    void initButton();

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type) { m_buttonType = type; }
    int buttonIconType() const { return m_buttonIconType; }
    void setButtonIconType(int type) { m_buttonIconType = type; }
    QImage iconImage() const { return m_iconImage; }
    // The cache is made again: a subclass changes its icon and the next paint shows it.
    void setIconImage(const QImage& icon);
    QSizeF iconSize() const { return m_iconSize; }
    void setIconSize(const QSizeF& size) { m_iconSize = size; }
    QString stringToDraw() const { return m_stringToDraw; }
    void setStringToDraw(const QString& text) { m_stringToDraw = text; }

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;

private:
    int m_buttonType = 0;
    int m_buttonIconType = 0;
    QImage m_iconImage;
    QSizeF m_iconSize;
    QString m_stringToDraw;
};
