#include "app/TRFoundationWiring.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "image/TRFileManager.h"
#include "platform/TRDesktopApps.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRSettingsManager.h"

#include <QCoreApplication>
#include <QDBusConnection>

TRFoundationWiring::TRFoundationWiring()
    : endpoints(TREndpoints::fromEnvironment())
    , log(TRFolders::stateDir(), scheduler)
    , defaults(TRFolders::defaultsFile())
    , darkTheme(QDBusConnection::sessionBus())
    , desktopNotifications(QDBusConnection::sessionBus(), log)
    , loginItem(TRFolders::autostartFile(), QCoreApplication::applicationFilePath())
    , settings(settingsEnvironment())
    , files(filesEnvironment())
    , titles([this] { return settings.advanced()->filenameTemplate(); }, scheduler, log)
{
    links.handleWebLinks();
}

TRFoundationWiring::~TRFoundationWiring() = default;

TRSettingsManager::Environment TRFoundationWiring::settingsEnvironment()
{
    return TRSettingsManager::Environment{
        TRFolders::settingsDir(),
        &notifications,
        &log,
        &loginItem,
        [] { return TRDesktopApps::defaultImageEditor(); },
        [] { return TRGoogleDriveAuth::instance(); },
        [] { return TRDropboxSignIn::instance(); },
        &keychain,
        TRFolders::defaultsFile(),
        &teamIcons,
        &alerts,
    };
}

TRFileManager::Environment TRFoundationWiring::filesEnvironment()
{
    return TRFileManager::Environment{
        [this] { return settings.advanced(); },
        TRFolders::defaultSaveDir(),
        TRFolders::tmpDir(),
        TRFolders::movieDir(),
        &log,
        &scheduler,
        TRFolders::handedOutDir(),
        TRFolders::unfinishedDir(),
    };
}

QString TRFoundationWiring::cloudClient(const QString& key, const QString& buildValue) const
{
    const QString value = defaults.value(key).toString();
    return value.isEmpty() ? buildValue : value;
}
