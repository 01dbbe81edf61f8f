#pragma once

#include <QString>

class TRAnalytics;
class TREndpoints;
class TRKeychain;
class TRLogManager;
class TRNotificationCenter;
class TRScheduler;
class TRSettingsManager;
class TRSlackChannelCache;
class TRUserDefaults;
class TRTeamIconLoader;
class TRZemlaOutlets;
class TRZemlaTransport;

// What the team-sharing requests work with; every member must be set and outlive them.
struct TRZemlaEnvironment {
    TRZemlaTransport* transport = nullptr;
    const TREndpoints* endpoints = nullptr;
    TRSettingsManager* settings = nullptr;
    TRLogManager* log = nullptr;
    TRScheduler* scheduler = nullptr;
    TRNotificationCenter* notifications = nullptr;
    TRZemlaOutlets* outlets = nullptr;
    // Where the accounts a sign-in makes keep their token, and who loads their team icons (may be null).
    TRKeychain* keychain = nullptr;
    TRTeamIconLoader* icons = nullptr;
    // The teams of the last channel listing, and where its reply is recorded.
    TRSlackChannelCache* channels = nullptr;
    TRUserDefaults* defaults = nullptr;
    // The usage events of finished uploads; none records nothing.
    const TRAnalytics* analytics = nullptr;
    // The device block of the sign-in: the system, its version and language, the program's version.
    QString osType = QStringLiteral("linux");
    QString osVersion;
    QString locale;
    QString appVersion;
};
