#pragma once

#include "widgets/VRIComposeButtonWithIcon.h"

#include <QImage>
#include <QMap>
#include <QString>

// The viewer's play/pause button: the recorder's compose button with one icon per state, "0"
// paused (the play sign) and "1" playing (the pause sign).
class VRIComposeButtonWithIconWithStates : public VRIComposeButtonWithIcon {
    Q_OBJECT
public:
    explicit VRIComposeButtonWithIconWithStates(QWidget* parent = nullptr);

    // A button at the frame with its types, icon and icon size set and initButton() run.
    static VRIComposeButtonWithIconWithStates* createButtonWithFrame(const QRect& frame, int backgroundType,
                                                                     int iconType, const QImage& icon,
                                                                     const QSizeF& iconSize, QWidget* parent);

    // State 0 and the play and pause icons.
    void initButtonStates();
    int buttonState() const { return m_buttonState; }
    // Shows the state's icon.
    void setButtonState(int state);
    QMap<QString, QImage> iconsForStates() const { return m_iconsForStates; }
    void setIconsForStates(const QMap<QString, QImage>& icons) { m_iconsForStates = icons; }

private:
    int m_buttonState = 0;
    QMap<QString, QImage> m_iconsForStates;
};
