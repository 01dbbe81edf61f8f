#pragma once

#include "FakeDisplay.h"
#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureNotices.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRFilenameTemplate.h"
#include "settings/TRSettingsManager.h"
#include "support/ManualScheduler.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TRX11Connection;
class TRX11ScreenSource;
class TRX11WindowSource;

// Writes down what capture tells the user: error texts, confirmations (title and text) and
// sounds by their theme names.
class RecordingNotices final : public TRCaptureNotices {
public:
    void showMessage(Kind kind, const QString& title, const QString& text) override
    {
        if (kind == Kind::Error)
            errors << text;
        else
            confirmations << title + text;
    }
    void playSound(const QString& themeName) override { sounds << themeName; }

    QStringList errors;
    QStringList confirmations;
    QStringList sounds;
};

// A capture service over a fake display (or the real X display), with its own settings, logs,
// clock and notifications. It records the messages and sounds the service asks for and the
// notifications it posts.
class CaptureFixture {
    // The folder of its own logs and settings (made first, removed last): no case sees what
    // another logged or stored.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/capture-fixture-XXXXXX")};

public:
    enum class Display { Fake, X11 };
    explicit CaptureFixture(Display display = Display::Fake, TRScheduler* clock = nullptr);
    ~CaptureFixture();

    TRScreenMaker& maker() { return *m_maker; }
    // Titles are the item name followed by " T" (a template without dates).
    static QString title(const QString& item) { return item + QStringLiteral(" T"); }

    tavrilen::test::ManualScheduler scheduler;
    // The clock the service runs on: the manual one unless another was given.
    TRScheduler& clock;
    FakeScreenSource screens;
    FakeWindowSource windows;
    TRNotificationCenter notifications;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFilenameTemplate> titles;
    RecordingNotices notices;
    std::unique_ptr<TRCaptureFeedback> feedback;
    // Error texts shown to the user, and sounds played (theme names).
    QStringList& messages = notices.errors;
    QStringList& sounds = notices.sounds;
    QStringList posted;

    std::unique_ptr<TRX11Connection> x;
    std::unique_ptr<TRX11ScreenSource> x11Screens;
    std::unique_ptr<TRX11WindowSource> x11Windows;

private:
    std::unique_ptr<TRScreenMaker> m_maker;
};
