/*
 * Passes capture's notices on: texts to the notification window, by title and kind, and sound
 * names to the player, whose returned failure text decides whether anything is logged.
 */
#include "shell/TRCaptureMessages.h"

#include "foundation/TRLogManager.h"
#include "platform/TRThemeSoundPlayer.h"
#include "shell/TRNotificationWindow.h"

TRCaptureMessages::TRCaptureMessages(TRNotificationWindow& window, TRThemeSoundPlayer& sounds, TRLogManager& log)
    : m_window(window)
    , m_sounds(sounds)
    , m_log(log)
{
}

void TRCaptureMessages::showMessage(Kind kind, const QString& title, const QString& text)
{
    // The title is checked before the kind, so an error without a title goes out as plain text.
    if (title.isEmpty())
        m_window.showTextMessage(text);
    else if (kind == Kind::Error)
        m_window.showErrorWithTitle(title, text, false);
    else
        m_window.showMessageWithTitle(title, text);
}

void TRCaptureMessages::playSound(const QString& themeName)
{
    const QString failure = m_sounds.play(themeName);
    if (failure.isEmpty() || m_toldSilence)
        return;
    m_toldSilence = true;
    m_log.addActivity(QStringLiteral("No sound effects: %1").arg(failure), TR_LOG_ORIGIN);
}
