#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TRIntegerSettingItem.h"
#include "settings/TRRectSettingItem.h"
#include "settings/TRStringSettingItem.h"

// The screen recorder's devices, quality, frame rate, mouse options and window frames. The
// recording window's frame and the full-screen flag are run state and never reach the file.
class TRVideoSettingItem : public TRComplexSettingItem {
public:
    explicit TRVideoSettingItem(const QString& key);

    QRectF fullscreenSettingsWindowRect() const { return m_fullscreenSettingsWindowRect->value(); }
    void setFullscreenSettingsWindowRect(const QRectF& rect) { m_fullscreenSettingsWindowRect->setValue(rect); }
    bool captureMouseClicks() const { return m_captureMouseClicks->value(); }
    void setCaptureMouseClicks(bool on) { m_captureMouseClicks->setValue(on); }
    bool captureMouseCursor() const { return m_captureMouseCursor->value(); }
    void setCaptureMouseCursor(bool on) { m_captureMouseCursor->setValue(on); }
    std::optional<QString> quality() const { return m_quality->value(); }
    void setQuality(const std::optional<QString>& preset) { m_quality->setValue(preset); }
    std::uint64_t framerate() const { return m_framerate->value(); }
    void setFramerate(std::uint64_t fps) { m_framerate->setValue(fps); }
    std::optional<QString> webCam() const { return m_webCam->value(); }
    void setWebCam(const std::optional<QString>& id) { m_webCam->setValue(id); }
    std::optional<QString> audioInput1() const { return m_audioInput1->value(); }
    void setAudioInput1(const std::optional<QString>& id) { m_audioInput1->setValue(id); }
    std::optional<QString> audioInput2() const { return m_audioInput2->value(); }
    void setAudioInput2(const std::optional<QString>& id) { m_audioInput2->setValue(id); }

    QRectF recordingWindowRect() const { return m_recordingWindowRect->value(); }
    void setRecordingWindowRect(const QRectF& rect) { m_recordingWindowRect->setValue(rect); }
    bool isRecordingFullscreen() const { return m_isRecordingFullscreen->value(); }
    void setIsRecordingFullscreen(bool on) { m_isRecordingFullscreen->setValue(on); }

private:
    const std::shared_ptr<TRRectSettingItem> m_fullscreenSettingsWindowRect;
    const std::shared_ptr<TRBooleanSettingItem> m_captureMouseClicks;
    const std::shared_ptr<TRBooleanSettingItem> m_captureMouseCursor;
    const std::shared_ptr<TRStringSettingItem> m_quality;
    const std::shared_ptr<TRIntegerSettingItem> m_framerate;
    const std::shared_ptr<TRStringSettingItem> m_webCam;
    const std::shared_ptr<TRStringSettingItem> m_audioInput1;
    const std::shared_ptr<TRStringSettingItem> m_audioInput2;
    // Not children: held in memory only.
    const std::shared_ptr<TRRectSettingItem> m_recordingWindowRect;
    const std::shared_ptr<TRBooleanSettingItem> m_isRecordingFullscreen;
};
