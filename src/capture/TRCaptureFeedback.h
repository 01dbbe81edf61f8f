#pragma once

#include <QString>

class TRCaptureNotices;
class TRLogManager;

// What capture tells the user: failures (also kept in the error log), confirmations and sound
// effects, through the notices the composition root hands it. Without them, failures reach only
// the log, confirmations only the activity log, and sounds stay silent. Main thread only.
class TRCaptureFeedback {
public:
    explicit TRCaptureFeedback(TRLogManager& log, TRCaptureNotices* notices = nullptr);

    // None takes the notices away (their owner goes).
    void setNotices(TRCaptureNotices* notices);
    TRCaptureNotices* notices() const { return m_notices; }

    // A failure: in the error log under the title, and to the user.
    void showError(const QString& logTitle, const QString& text);
    // A confirmation with its own title (a colour copied): to the user, not an error.
    void showConfirmation(const QString& title, const QString& text);
    // A sound by the name the program gives it ("Grab.aif": the shutter).
    void playSound(const QString& soundName);

    // The sound theme's name for one of the program's sounds.
    static QString themeSoundName(const QString& soundName);

private:
    TRLogManager& m_log;
    TRCaptureNotices* m_notices = nullptr;
};
