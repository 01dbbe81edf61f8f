#include "capture/TRCaptureFeedback.h"

#include "capture/TRCaptureNotices.h"
#include "foundation/TRLogManager.h"

#include <optional>

TRCaptureFeedback::TRCaptureFeedback(TRLogManager& log, TRCaptureNotices* notices)
    : m_log(log)
    , m_notices(notices)
{
}

void TRCaptureFeedback::setNotices(TRCaptureNotices* notices)
{
    m_notices = notices;
}

void TRCaptureFeedback::showError(const QString& logTitle, const QString& text)
{
    m_log.addError(logTitle, text, std::nullopt, TR_LOG_ORIGIN);
    if (m_notices)
        m_notices->showMessage(TRCaptureNotices::Kind::Error, QString(), text);
}

void TRCaptureFeedback::showConfirmation(const QString& title, const QString& text)
{
    if (m_notices)
        m_notices->showMessage(TRCaptureNotices::Kind::Confirmation, title, text);
    else
        m_log.addActivity(title + text, TR_LOG_ORIGIN);
}

void TRCaptureFeedback::playSound(const QString& soundName)
{
    if (m_notices)
        m_notices->playSound(themeSoundName(soundName));
}

QString TRCaptureFeedback::themeSoundName(const QString& soundName)
{
    if (soundName == QLatin1String("Grab.aif"))
        return QStringLiteral("camera-shutter");
    return soundName;
}
