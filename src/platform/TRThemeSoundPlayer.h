#pragma once

#include <QString>

struct ca_context;
struct TRCanberraFunctions;

// Plays sounds of the desktop's sound theme by their freedesktop names ("camera-shutter")
// through libcanberra (a module loaded with the first sound). Playing starts the sound and
// returns; it never waits for the sound device, and where there is none (a headless session, no
// sound server, no sound module) it plays nothing and answers why. Main thread only.
class TRThemeSoundPlayer {
public:
    explicit TRThemeSoundPlayer(const QString& applicationName);
    ~TRThemeSoundPlayer();
    TRThemeSoundPlayer(const TRThemeSoundPlayer&) = delete;
    TRThemeSoundPlayer& operator=(const TRThemeSoundPlayer&) = delete;

    // Empty when the sound started, else the reason it could not.
    QString play(const QString& themeName);
    // Loads the sound library and opens the sound device ahead of the first sound, which then
    // waits for neither; empty when ready, else the reason.
    QString prepare();

private:
    // The sound library, with the context made on first use; null and the reason when there is none.
    const TRCanberraFunctions* ready(QString* why);

    QString m_applicationName;
    ca_context* m_context = nullptr;
    // Each play gets its own id, so that one sound never cancels another.
    quint32 m_nextId = 1;
};
