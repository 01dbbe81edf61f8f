#include "settings/TRTavrilenHotkeysSettingsItem.h"

namespace {
constexpr std::uint64_t trCommandOption = TRHotkey::commandMask | TRHotkey::optionMask; // 1572864 in the file
} // namespace

QString TRTavrilenHotkeysSettingsItem::keyOf(Slot slot)
{
    static const std::array<QString, SlotCount> keys = {
        QStringLiteral("Capture Area"),
        QStringLiteral("Capture Frozen Area"),
        QStringLiteral("Capture Area And Upload"),
        QStringLiteral("Capture Fullscreen"),
        QStringLiteral("Capture Fullscreen Delayed"),
        QStringLiteral("Open Editor"),
        QStringLiteral("Capture previous area"),
        QStringLiteral("Capture previous area with attach"),
        QStringLiteral("Capture screencast"),
        QStringLiteral("ImageFromClipBoard"),
        QStringLiteral("Record/Pause"),
        QStringLiteral("Stop"),
        QStringLiteral("Arrow"),
        QStringLiteral("Rectangle"),
    };
    return keys.at(slot);
}

TRTavrilenHotkeysSettingsItem::TRTavrilenHotkeysSettingsItem(const QString& key)
    : TRComplexSettingItem(key)
{
    auto assigned = [](Slot slot, std::uint16_t code, const char* characters) {
        return std::make_shared<TRHotkey>(keyOf(slot), code, QString::fromLatin1(characters), trCommandOption);
    };
    m_hotkeys[CaptureArea] = assigned(CaptureArea, 23, "5");
    m_hotkeys[CaptureFrozenArea] = assigned(CaptureFrozenArea, 28, "8");
    m_hotkeys[CaptureAreaAndUpload] = assigned(CaptureAreaAndUpload, 26, "7");
    m_hotkeys[CaptureFullscreen] = assigned(CaptureFullscreen, 22, "6");
    m_hotkeys[CaptureFullscreenDelayed] = assigned(CaptureFullscreenDelayed, 25, "9");
    m_hotkeys[OpenEditor] = assigned(OpenEditor, 29, "0");
    // Same combination as "Open Editor"; only that one is on by default.
    m_hotkeys[CaptureScreencast] = assigned(CaptureScreencast, 29, "0");
    for (Slot slot :
         {PrevCropScreen, PrevCropScreenWithAttach, ImageFromClipBoard, RecordPause, Stop, Arrow, Rectangle})
        m_hotkeys[slot] = std::make_shared<TRHotkey>(keyOf(slot));
    for (Slot slot : {CaptureFrozenArea, CaptureFullscreenDelayed, CaptureScreencast})
        m_hotkeys[slot]->setIsActive(false);
    setItems(Items(m_hotkeys.begin(), m_hotkeys.end()));
    setIsNull(false);
}

std::shared_ptr<TRHotkey> TRTavrilenHotkeysSettingsItem::hotkey(Slot slot) const
{
    std::lock_guard lock(m_mutex);
    return m_hotkeys.at(slot);
}

void TRTavrilenHotkeysSettingsItem::setHotkey(Slot slot, std::shared_ptr<TRHotkey> hotkey)
{
    std::shared_ptr<TRHotkey> old;
    {
        std::lock_guard lock(m_mutex);
        old = m_hotkeys.at(slot);
        m_hotkeys.at(slot) = hotkey;
    }
    replaceItem(old, std::move(hotkey));
}

std::vector<std::shared_ptr<TRHotkey>> TRTavrilenHotkeysSettingsItem::all() const
{
    std::lock_guard lock(m_mutex);
    return {m_hotkeys.begin(), m_hotkeys.end()};
}
