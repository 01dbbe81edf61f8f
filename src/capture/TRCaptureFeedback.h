#pragma once

#include <QString>

#include <functional>
#include <mutex>

class TRLogManager;

// What capture asks of the application shell: a message for the user and a sound effect. The
// composition root hands it the notification window and the sound player; without them,
// messages go to the error log and sounds stay silent.
class TRCaptureFeedback {
public:
    using MessageHandler = std::function<void(const QString& text)>;
    using SoundHandler = std::function<void(const QString& soundName)>;
    using TitledMessageHandler = std::function<void(const QString& title, const QString& text)>;

    explicit TRCaptureFeedback(TRLogManager& log);

    void setMessageHandler(MessageHandler handler);
    void setSoundHandler(SoundHandler handler);
    void setTitledMessageHandler(TitledMessageHandler handler);

    // A system notification titled with the program's name.
    void showTextMessage(const QString& text);
    // A system notification with its own title.
    void showMessageWithTitle(const QString& title, const QString& text);
    // A system sound by its file name ("Grab.aif": the shutter).
    void playSound(const QString& soundName);

private:
    TRLogManager& m_log;
    std::mutex m_mutex;
    MessageHandler m_message;
    SoundHandler m_sound;
    TitledMessageHandler m_titledMessage;
};
