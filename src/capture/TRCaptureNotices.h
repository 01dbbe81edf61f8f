#pragma once

#include <QString>

// How capture speaks to the user: messages and sounds. The shell implements it with the
// desktop's notifications and sound theme and registers it at start-up.
class TRCaptureNotices {
public:
    enum class Kind { Confirmation, Error };

    virtual ~TRCaptureNotices() = default;
    // A message for the user; an empty title stands for the program's name.
    virtual void showMessage(Kind kind, const QString& title, const QString& text) = 0;
    // A sound of the freedesktop sound theme, by its name ("camera-shutter"). A desktop without
    // sound plays nothing; that is no failure of what asked for it.
    virtual void playSound(const QString& themeName) = 0;
};
