#include "preferences/TRSettingsAppearanceView.h"

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "preferences/TRSettingsPaneLayout.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

namespace {

struct AppearanceRow {
    TRSettingsAppearanceView::Check check;
    double y;
    const char* label; // the group's label, beside its top row
    const char* title;
    const char* name;
};

// From the top of the pane down; three groups, 24 points between appearanceRows.
const AppearanceRow appearanceRows[] = {
    {TRSettingsAppearanceView::ShowTip, 214, "In crop mode", "Show tooltip", "showTipCheck"},
    {TRSettingsAppearanceView::ShowMagnifier, 190, nullptr, "Show magnifier", "showMagniCheck"},
    {TRSettingsAppearanceView::HighlightWindows, 166, nullptr, "Highlight window", "highlightWindowCheck"},
    {TRSettingsAppearanceView::WindowShadow, 142, nullptr, "Add shadow to window", "windowShadowCheck"},
    {TRSettingsAppearanceView::ShowStartupTooltip, 98, "At startup", "Show tooltip", "showStartupTooltipCheck"},
    {TRSettingsAppearanceView::ShowAnimationProgress, 74, nullptr, "Show animation progress", "showAnimationProgress"},
    {TRSettingsAppearanceView::ShowTooltipsAtEditor, 36, "At Image editor", "Show tooltip editor",
     "showTooltipsAtEditor"},
    {TRSettingsAppearanceView::CloseAfterUpload, 10, nullptr, "Close the editor after uploading", "closeAfterUpload"},
};

// The appearanceSeparators above the editor group, above the start-up group, and at the bottom edge.
const double appearanceSeparators[] = {60, 128, 0};

} // namespace

TRSettingsAppearanceView::TRSettingsAppearanceView(TRSettingsPaneEnvironment environment, QSize size, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("AppearancePane"));
    setFixedSize(size.width(), paneHeight);
    const TRSettingsPaneLayout layout(width(), height());
    for (const AppearanceRow& row : appearanceRows) {
        if (row.label) {
            auto* label = TRSettingsPaneLayout::label(
                TRStrings::text(TRSettingsPaneLayout::table(), QLatin1String(row.label)), this);
            layout.placeLabel(label, row.y);
        }
        auto* box = new QCheckBox(TRStrings::text(TRSettingsPaneLayout::table(), QLatin1String(row.title)), this);
        box->setObjectName(QLatin1String(row.name));
        layout.place(box, layout.controlsX(), row.y, layout.controlsWidth(), 18);
        const Check which = row.check;
        connect(box, &QCheckBox::clicked, this, [this, which](bool on) { store(which, on); });
        m_checks[which] = box;
    }
    restore();
}

void TRSettingsAppearanceView::restore()
{
    for (int i = 0; i < CheckCount; ++i)
        m_checks[std::size_t(i)]->setChecked(stored(Check(i)));
}

bool TRSettingsAppearanceView::stored(Check which) const
{
    TRSettingsManager& s = m_env.settings;
    switch (which) {
    case ShowTip:
        return s.appearanceShowTip();
    case ShowMagnifier:
        return s.appearanceShowMagni();
    case HighlightWindows:
        return s.appearanceHighlight();
    case WindowShadow:
        return s.appearanceWindowShadow();
    case ShowStartupTooltip:
        return s.appearance()->showStartupTooltip();
    case ShowAnimationProgress:
        return s.appearanceShowAnimationProgress();
    case ShowTooltipsAtEditor:
        return s.appearanceShowTooltipsAtEditor();
    case CloseAfterUpload:
        return s.closeAfterUpload();
    case CheckCount:
        break;
    }
    return false;
}

void TRSettingsAppearanceView::store(Check which, bool on)
{
    TRSettingsManager& s = m_env.settings;
    switch (which) {
    case ShowTip:
        s.setAppearanceShowTip(on);
        break;
    case ShowMagnifier:
        s.setAppearanceShowMagni(on);
        break;
    case HighlightWindows:
        s.setAppearanceHighlight(on);
        break;
    case WindowShadow:
        s.setAppearanceWindowShadow(on);
        break;
    case ShowStartupTooltip:
        s.appearance()->setShowStartupTooltip(on);
        break;
    case ShowAnimationProgress:
        s.setAppearanceShowAnimationProgress(on);
        break;
    case ShowTooltipsAtEditor:
        s.setAppearanceShowTooltipsAtEditor(on);
        if (m_env.notifications) {
            // The new state goes along as "on".
            m_env.notifications->post(onOffTooltips, nullptr, {{QStringLiteral("on"), on}});
        }
        break;
    case CloseAfterUpload:
        s.setCloseAfterUpload(on);
        break;
    case CheckCount:
        return;
    }
    if (m_env.startFlushTimer)
        m_env.startFlushTimer();
}

void TRSettingsAppearanceView::paintEvent(QPaintEvent* event)
{
    TRSettingsPane::paintEvent(event);
    QPainter painter(this);
    // The same grey in the dark and the light appearance.
    for (double y : appearanceSeparators)
        painter.fillRect(QRectF(10, height() - y - 1, width() - 20, 1), QColor(0xDE, 0xDE, 0xDE));
}
