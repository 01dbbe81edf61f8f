#pragma once

#include "app/TRDeferredAlerts.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNetwork.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "platform/TRDesktopWorkspace.h"
#include "platform/TRFreedesktopNotifications.h"
#include "platform/TRLinkOpener.h"
#include "platform/TRLoginItem.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTeamIconLoader.h"
#include "upload/TRSiteCheck.h"

// The program's foundation: the scheduler, the notices between parts, the endpoints, the logs, the
// user's defaults, the desktop's services (workspace, notifications, keyring, log-in item), the
// network, and the settings with the files and titles they name.
class TRFoundationWiring {
public:
    TRFoundationWiring();
    ~TRFoundationWiring();
    TRFoundationWiring(const TRFoundationWiring&) = delete;
    TRFoundationWiring& operator=(const TRFoundationWiring&) = delete;

    // A cloud service's registration: the defaults' value of the key, else the build's.
    QString cloudClient(const QString& key, const QString& buildValue) const;

    // Foundation and platform.
    TRSystemScheduler scheduler;
    TRNotificationCenter notifications;
    TREndpoints endpoints;
    // The logs take their folder from the folder functions, not from the settings: the
    // settings manager logs while it starts.
    TRLogManager log;
    TRProcessWideRegistration<TRLogManager> logRegistration{log};
    TRUserDefaults defaults;
    TRDarkTheme darkTheme;
    TRProcessWideRegistration<TRDarkTheme> darkThemeRegistration{darkTheme};
    TRDesktopWorkspace workspace;
    TRFreedesktopNotifications desktopNotifications;
    // Settings and the files they name.
    TRDeferredAlerts alerts; // reaches the notification window once it is built
    // Web links open in the browser through it, and the user hears when none opened.
    TRLinkOpener links{alerts, log};
    TRLoginItem loginItem;
    TRSecretServiceKeychain keychain;
    // Made by the first request; trusts the endpoints file's authorities from then on.
    TRNetworkOnFirstUse network;
    TRSiteCheck siteCheck{&network};
    TRTeamIconLoader teamIcons{&network};
    TRSettingsManager settings;
    TRProcessWideRegistration<TRSettingsManager> settingsRegistration{settings};
    TRFileManager files;
    TRProcessWideRegistration<TRFileManager> filesRegistration{files};
    TRFilenameTemplate titles;
    TRProcessWideRegistration<TRFilenameTemplate> titlesRegistration{titles};

private:
    TRSettingsManager::Environment settingsEnvironment();
    TRFileManager::Environment filesEnvironment();
};
