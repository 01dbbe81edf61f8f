/*
 * Builds a group of on/off flags and one small code, each with its key and default, and hands them
 * to TRComplexSettingItem, which writes and restores them as JSON. Keys are matched exactly, case
 * included, so they must stay as they are for saved values to be found.
 */
#include "settings/TRAppearanceSettingItem.h"

namespace {
// Passing a value makes the flag non-null, so its default is written with the group even if nobody
// changes it.
std::shared_ptr<TRBooleanSettingItem> trAppearanceFlag(const char* key, bool value)
{
    return std::make_shared<TRBooleanSettingItem>(QString::fromLatin1(key), value);
}
} // namespace

TRAppearanceSettingItem::TRAppearanceSettingItem(const QString& key)
    : TRComplexSettingItem(key)
    , m_showTooltip(trAppearanceFlag("Show Tooltip", true))
    , m_showMagnifier(trAppearanceFlag("Show Magnifier", true))
    , m_highlightWindows(trAppearanceFlag("Highlight Windows", true))
    , m_windowShadow(trAppearanceFlag("Window Shadow", true))
    , m_realTimeCrop(trAppearanceFlag("Realtime Crop", true))
    , m_showStartupTooltip(trAppearanceFlag("Show Startup Tooltip", true))
    , m_liteMode(trAppearanceFlag("Lite Mode", false))
    , m_showTooltipsAtEditor(trAppearanceFlag("Show tooltip editor", true))
    , m_showAnimationProgress(trAppearanceFlag("Show animation progress", false))
    , m_simpleShareWindow(trAppearanceFlag("Simple share window", false))
    , m_uploadButtonType(TREnumSettingItem::create(QStringLiteral("Upload button type"), 0, 0, 2))
    , m_shotOnClick(trAppearanceFlag("shot on click", true))
    , m_shadowToImage(trAppearanceFlag("Image shadow", false))
{
    // An item left out here would drop out of saving and loading while its accessors still worked.
    setItems({m_showTooltip, m_showMagnifier, m_highlightWindows, m_windowShadow, m_realTimeCrop, m_showStartupTooltip,
              m_liteMode, m_showTooltipsAtEditor, m_showAnimationProgress, m_simpleShareWindow, m_uploadButtonType,
              m_shotOnClick, m_shadowToImage});
    setIsNull(false);
}
