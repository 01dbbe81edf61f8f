#pragma once

#include "preferences/TRSettingsPane.h"
#include "preferences/TRSettingsPaneEnvironment.h"

#include <array>

class QCheckBox;

// The Appearance pane: what the area selection shows, what is shown at start-up, and the
// image editor's tooltips and closing after an upload. Every change is stored at once.
class TRSettingsAppearanceView : public TRSettingsPane {
public:
    static constexpr int paneHeight = 244;
    // Posted with the new state (a boolean) when the editor's tooltips are turned on or off.
    static inline const QString onOffTooltips = QStringLiteral("on/off tooltips notification");

    enum Check {
        ShowTip,
        ShowMagnifier,
        HighlightWindows,
        WindowShadow,
        ShowStartupTooltip,
        ShowAnimationProgress,
        ShowTooltipsAtEditor,
        CloseAfterUpload,
        CheckCount
    };

    TRSettingsAppearanceView(TRSettingsPaneEnvironment environment, QSize size, QWidget* parent = nullptr);

    void restore() override;
    QCheckBox* check(Check which) const { return m_checks[which]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool stored(Check which) const;
    void store(Check which, bool on);

    TRSettingsPaneEnvironment m_env;
    std::array<QCheckBox*, CheckCount> m_checks{};
};
