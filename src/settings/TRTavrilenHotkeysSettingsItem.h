#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRHotkey.h"

#include <array>

// The program's fourteen hot keys with their default key combinations.
class TRTavrilenHotkeysSettingsItem : public TRComplexSettingItem {
public:
    enum Slot {
        CaptureArea,
        CaptureFrozenArea,
        CaptureAreaAndUpload,
        CaptureFullscreen,
        CaptureFullscreenDelayed,
        OpenEditor,
        PrevCropScreen,
        PrevCropScreenWithAttach,
        CaptureScreencast,
        ImageFromClipBoard,
        RecordPause,
        Stop,
        Arrow,
        Rectangle,
        SlotCount
    };

    explicit TRTavrilenHotkeysSettingsItem(const QString& key);

    // The settings key of a slot ("Capture Area", ...).
    static QString keyOf(Slot slot);

    std::shared_ptr<TRHotkey> hotkey(Slot slot) const;
    // Puts the record in the slot's place in the child list.
    void setHotkey(Slot slot, std::shared_ptr<TRHotkey> hotkey);
    // All fourteen, in slot order.
    std::vector<std::shared_ptr<TRHotkey>> all() const;

    std::shared_ptr<TRHotkey> captureArea() const { return hotkey(CaptureArea); }
    void setCaptureArea(std::shared_ptr<TRHotkey> h) { setHotkey(CaptureArea, std::move(h)); }
    std::shared_ptr<TRHotkey> captureFrozenArea() const { return hotkey(CaptureFrozenArea); }
    void setCaptureFrozenArea(std::shared_ptr<TRHotkey> h) { setHotkey(CaptureFrozenArea, std::move(h)); }
    std::shared_ptr<TRHotkey> captureAreaAndUpload() const { return hotkey(CaptureAreaAndUpload); }
    void setCaptureAreaAndUpload(std::shared_ptr<TRHotkey> h) { setHotkey(CaptureAreaAndUpload, std::move(h)); }
    std::shared_ptr<TRHotkey> captureFullscreen() const { return hotkey(CaptureFullscreen); }
    void setCaptureFullscreen(std::shared_ptr<TRHotkey> h) { setHotkey(CaptureFullscreen, std::move(h)); }
    std::shared_ptr<TRHotkey> captureFullscreenDelayed() const { return hotkey(CaptureFullscreenDelayed); }
    void setCaptureFullscreenDelayed(std::shared_ptr<TRHotkey> h) { setHotkey(CaptureFullscreenDelayed, std::move(h)); }
    std::shared_ptr<TRHotkey> openEditor() const { return hotkey(OpenEditor); }
    void setOpenEditor(std::shared_ptr<TRHotkey> h) { setHotkey(OpenEditor, std::move(h)); }
    std::shared_ptr<TRHotkey> prevCropScreen() const { return hotkey(PrevCropScreen); }
    void setPrevCropScreen(std::shared_ptr<TRHotkey> h) { setHotkey(PrevCropScreen, std::move(h)); }
    std::shared_ptr<TRHotkey> prevCropScreenWithAttach() const { return hotkey(PrevCropScreenWithAttach); }
    void setPrevCropScreenWithAttach(std::shared_ptr<TRHotkey> h) { setHotkey(PrevCropScreenWithAttach, std::move(h)); }
    std::shared_ptr<TRHotkey> captureScreencast() const { return hotkey(CaptureScreencast); }
    void setCaptureScreencast(std::shared_ptr<TRHotkey> h) { setHotkey(CaptureScreencast, std::move(h)); }
    std::shared_ptr<TRHotkey> openImageFromClipBoard() const { return hotkey(ImageFromClipBoard); }
    void setOpenImageFromClipBoard(std::shared_ptr<TRHotkey> h) { setHotkey(ImageFromClipBoard, std::move(h)); }
    std::shared_ptr<TRHotkey> recordPause() const { return hotkey(RecordPause); }
    void setRecordPause(std::shared_ptr<TRHotkey> h) { setHotkey(RecordPause, std::move(h)); }
    std::shared_ptr<TRHotkey> stop() const { return hotkey(Stop); }
    void setStop(std::shared_ptr<TRHotkey> h) { setHotkey(Stop, std::move(h)); }
    std::shared_ptr<TRHotkey> arrow() const { return hotkey(Arrow); }
    void setArrow(std::shared_ptr<TRHotkey> h) { setHotkey(Arrow, std::move(h)); }
    std::shared_ptr<TRHotkey> rectangle() const { return hotkey(Rectangle); }
    void setRectangle(std::shared_ptr<TRHotkey> h) { setHotkey(Rectangle, std::move(h)); }

private:
    mutable std::mutex m_mutex;
    std::array<std::shared_ptr<TRHotkey>, SlotCount> m_hotkeys;
};
