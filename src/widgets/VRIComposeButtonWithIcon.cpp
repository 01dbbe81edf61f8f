#include "widgets/VRIComposeButtonWithIcon.h"

#include "foundation/TRGeometry.h"

#include <QPainter>

VRIComposeButtonWithIcon::VRIComposeButtonWithIcon(QWidget* parent)
    : VRIThreeSliceButton(parent)
{
}

VRIComposeButtonWithIcon* VRIComposeButtonWithIcon::create(const QRect& frame, int backgroundType, int iconType,
                                                           const QImage& icon, const QSizeF& iconSize, QWidget* parent)
{
    auto* button = new VRIComposeButtonWithIcon(parent);
    button->setGeometry(frame);
    button->setButtonType(backgroundType);
    button->setButtonIconType(iconType);
    button->m_iconImage = icon;
    button->setIconSize(iconSize);
    button->initButton();
    return button;
}

void VRIComposeButtonWithIcon::initButton()
{
    setChecked(false);
    setButtonStates(Normal);
    clearSlices();
    if (m_buttonType == Blue) {
        // The blue button has one look for every state.
        const Slices blue{QStringLiteral("VRIBlue_left"), QStringLiteral("VRIBlue_center"),
                          QStringLiteral("VRIBlue_right")};
        for (int state : {Normal, Hovered, Down})
            setSlices(state, blue);
    } else if (m_buttonType == White) {
        const Slices white{QStringLiteral("VRIWleft"), QStringLiteral("VRIWcenter"), QStringLiteral("VRIWright")};
        setSlices(Normal, white);
        setSlices(Hovered, white);
        setSlices(Down, {QStringLiteral("VRIWleft_pressed"), QStringLiteral("VRIWcenter_pressed"),
                         QStringLiteral("VRIWright_pressed")});
    } else {
        updateCache();
        return;
    }
    setSizesForButtonLeftW(5, 70, 5, 28);
    updateCache();
}

void VRIComposeButtonWithIcon::setIconImage(const QImage& icon)
{
    m_iconImage = icon;
    updateCache();
}

void VRIComposeButtonWithIcon::drawCache(QPainter& painter, const QRectF& rect)
{
    drawSlices(painter, rect);
    painter.save();
    if (m_buttonIconType == Icon && !m_iconImage.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QRectF place((rect.width() - m_iconSize.width()) / 2, (rect.height() - m_iconSize.height()) / 2,
                           m_iconSize.width(), m_iconSize.height());
        painter.drawImage(place.translated(rect.topLeft()), m_iconImage);
    } else if (m_buttonIconType == Text) {
        if (m_stringToDraw.isNull())
            m_stringToDraw = QStringLiteral("Снято!");
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QRectF place = TRGeometry::flipped(QRectF(0, 4, leftW() + centerW() + rightW(), 20), rect.height())
                                 .translated(rect.topLeft());
        painter.drawText(place, Qt::AlignCenter, m_stringToDraw);
    }
    painter.restore();
}
