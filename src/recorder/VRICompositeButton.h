#pragma once

#include "widgets/VRIThreeSliceButton.h"

#include <QString>

// The recorder's three-slice button with a drawn label: "recordButton" (the frame's record button
// and the controls bar's finish button, labelled with "VRIRecordingString") and "settingsButton"
// (labelled with "VRISettingsWindowTitleString"). Any other type has neither pictures nor label.
class VRICompositeButton : public VRIThreeSliceButton {
    Q_OBJECT
public:
    explicit VRICompositeButton(QWidget* parent = nullptr);

    QString buttonType() const { return m_buttonType; }
    void setButtonType(const QString& type) { m_buttonType = type; }
    // Unchecked, normal, active; then the type's pictures and slice sizes.
    void initButton();

    // While set, hovering and pressing keep the normal look; clicks still run the action.
    bool isNotActive() const { return m_isNotActive; }
    void setIsNotActive(bool notActive) { m_isNotActive = notActive; }
    // While set, the pressed look is drawn, as for a checked button.
    bool isAllwaysChecked() const { return m_isAllwaysChecked; }
    void setIsAllwaysChecked(bool always);

protected:
    void drawCache(QPainter& painter, const QRectF& rect) override;
    bool showsPressedLook() const override { return isChecked() || m_isAllwaysChecked; }
    int hoverState() const override { return m_isNotActive ? Normal : Hovered; }
    int downState() const override { return m_isNotActive ? Normal : Down; }

private:
    QString m_buttonType;
    bool m_isNotActive = false;
    bool m_isAllwaysChecked = false;
};
