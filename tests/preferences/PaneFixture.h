#pragma once

#include "UserInput.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/TRSettingsPaneEnvironment.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"

#include <QFile>
#include <QWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A pane's world: real settings in a folder of the test (secrets in a fake keyring), the
// notifications they post, and a count of the flush timer's starts.
struct PaneFixture : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    std::unique_ptr<TRSettingsManager> settings = makeSettings();
    int flushTimerStarts = 0;

    std::unique_ptr<TRSettingsManager> makeSettings(const TRLoginItem* loginItem = nullptr)
    {
        return std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{dir.path() + "/settings",
                                                                                  &center,
                                                                                  &log,
                                                                                  const_cast<TRLoginItem*>(loginItem),
                                                                                  {},
                                                                                  {},
                                                                                  {},
                                                                                  &keychain,
                                                                                  QString(),
                                                                                  nullptr,
                                                                                  nullptr});
    }
    TRSettingsPaneEnvironment paneEnvironment()
    {
        return TRSettingsPaneEnvironment{*settings, [this] { ++flushTimerStarts; }, &center, "Tavrilen", false};
    }
    // settings.json as written, or an empty object.
    QJsonObject file() const
    {
        QFile f(settings->settingsFilePath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    static bool show(QWidget& pane)
    {
        pane.show();
        return tavrilen::test::input::exposed(pane);
    }
};
