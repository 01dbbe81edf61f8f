#pragma once

#include <QString>

struct ca_context;

// Plays sounds of the desktop's sound theme by their freedesktop names ("camera-shutter")
// through libcanberra. Playing starts the sound and returns; it never waits for the sound
// device, and where there is none (a headless session, no sound server) it plays nothing and
// answers why. Main thread only.
class TRThemeSoundPlayer {
public:
    explicit TRThemeSoundPlayer(const QString& applicationName);
    ~TRThemeSoundPlayer();
    TRThemeSoundPlayer(const TRThemeSoundPlayer&) = delete;
    TRThemeSoundPlayer& operator=(const TRThemeSoundPlayer&) = delete;

    // Empty when the sound started, else the reason it could not.
    QString play(const QString& themeName);
    // Loads the sound library ahead of the first sound (any thread; once per process).
    static void load();

private:
    QString m_applicationName;
    ca_context* m_context = nullptr;
    // Each play gets its own id, so that one sound never cancels another.
    quint32 m_nextId = 1;
};
