#pragma once

#include "capture/TRCaptureNotices.h"

class TRLogManager;
class TRNotificationWindow;
class TRThemeSoundPlayer;

// Capture's messages as desktop notifications through the notification window, and its sounds
// through the desktop's sound theme. A desktop without sound is noted once in the activity log;
// it never stops a capture.
class TRCaptureMessages final : public TRCaptureNotices {
public:
    TRCaptureMessages(TRNotificationWindow& window, TRThemeSoundPlayer& sounds, TRLogManager& log);

    void showMessage(Kind kind, const QString& title, const QString& text) override;
    void playSound(const QString& themeName) override;

private:
    TRNotificationWindow& m_window;
    TRThemeSoundPlayer& m_sounds;
    TRLogManager& m_log;
    bool m_toldSilence = false;
};
