#include "video/VRIComposeButtonWithIconWithStates.h"

#include "widgets/TRControlArt.h"

VRIComposeButtonWithIconWithStates::VRIComposeButtonWithIconWithStates(QWidget* parent)
    : VRIComposeButtonWithIcon(parent)
{
}

VRIComposeButtonWithIconWithStates*
VRIComposeButtonWithIconWithStates::createButtonWithFrame(const QRect& frame, int backgroundType, int iconType,
                                                          const QImage& icon, const QSizeF& iconSize, QWidget* parent)
{
    auto* button = new VRIComposeButtonWithIconWithStates(parent);
    button->setGeometry(frame);
    button->setButtonType(backgroundType);
    button->setButtonIconType(iconType);
    button->setIconImage(icon);
    button->setIconSize(iconSize);
    button->initButton();
    return button;
}

void VRIComposeButtonWithIconWithStates::initButtonStates()
{
    const QSizeF size = iconSize().isEmpty() ? QSizeF(22, 22) : iconSize();
    // Drawn at twice the size: sharp on screens that double the pixels.
    m_iconsForStates = {{QStringLiteral("0"), TRControlArt::image(QStringLiteral("VRIplay_control"), size, 2)},
                        {QStringLiteral("1"), TRControlArt::image(QStringLiteral("VRIpause_control"), size, 2)}};
    setButtonState(0);
}

void VRIComposeButtonWithIconWithStates::setButtonState(int state)
{
    m_buttonState = state;
    setIconImage(m_iconsForStates.value(QString::number(state)));
}
