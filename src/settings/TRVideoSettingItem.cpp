#include "settings/TRVideoSettingItem.h"

TRVideoSettingItem::TRVideoSettingItem(const QString& key)
    : TRComplexSettingItem(key)
    , m_fullscreenSettingsWindowRect(
          std::make_shared<TRRectSettingItem>(QStringLiteral("Fullscreen Settings Window Rect")))
    , m_captureMouseClicks(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Capture Mouse Clicks"), true))
    , m_captureMouseCursor(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Capture Mouse Cursor"), true))
    , m_quality(std::make_shared<TRStringSettingItem>(QStringLiteral("Quality")))
    , m_framerate(TRIntegerSettingItem::create(QStringLiteral("Framerate"), 60, 5, 60))
    , m_webCam(std::make_shared<TRStringSettingItem>(QStringLiteral("WebCam")))
    , m_audioInput1(std::make_shared<TRStringSettingItem>(QStringLiteral("Audio Input 1")))
    , m_audioInput2(std::make_shared<TRStringSettingItem>(QStringLiteral("Audio Input 2")))
    , m_recordingWindowRect(std::make_shared<TRRectSettingItem>(QStringLiteral("Recording Window Rect")))
    , m_isRecordingFullscreen(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Is Recording Fullscreen"), false))
{
    setItems({m_fullscreenSettingsWindowRect, m_captureMouseClicks, m_captureMouseCursor, m_quality, m_framerate,
              m_webCam, m_audioInput1, m_audioInput2});
    setIsNull(false);
}
