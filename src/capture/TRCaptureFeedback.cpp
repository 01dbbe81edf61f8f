#include "capture/TRCaptureFeedback.h"

#include "foundation/TRLogManager.h"

#include <optional>

TRCaptureFeedback::TRCaptureFeedback(TRLogManager& log)
    : m_log(log)
{
}

void TRCaptureFeedback::setMessageHandler(MessageHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_message = std::move(handler);
}

void TRCaptureFeedback::setSoundHandler(SoundHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_sound = std::move(handler);
}

void TRCaptureFeedback::setTitledMessageHandler(TitledMessageHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_titledMessage = std::move(handler);
}

void TRCaptureFeedback::showMessageWithTitle(const QString& title, const QString& text)
{
    TitledMessageHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_titledMessage;
    }
    if (handler)
        handler(title, text);
    else
        m_log.addError(title, text, std::nullopt, TR_LOG_ORIGIN);
}

void TRCaptureFeedback::showTextMessage(const QString& text)
{
    MessageHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_message;
    }
    if (handler)
        handler(text);
    else
        m_log.addError(QStringLiteral("Capture message"), text, std::nullopt, TR_LOG_ORIGIN);
}

void TRCaptureFeedback::playSound(const QString& soundName)
{
    SoundHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_sound;
    }
    if (handler)
        handler(soundName);
}
