#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TRAnalytics;
class TRNotificationCenter;
class TRSettingsManager;
class TRSettingsPane;

// Makes the General, Appearance and Advanced panes of the preferences window with what they
// need from the rest of the program; other tags are left to the window's other makers.
class TRSettingsPanesMaker {
public:
    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        const TRAnalytics* analytics = nullptr;
        std::function<void()> startFlushTimer;
        std::function<void()> showAbout;
        QString shortLinkDomain;
        // The global hot keys: let go of all, and take those of the settings.
        std::function<void()> hotkeysOff = {};
        std::function<void()> hotkeysOn = {};
    };

    explicit TRSettingsPanesMaker(Environment environment);

    TRSettingsPane* operator()(int tag, QSize size, QWidget* parent) const;

private:
    std::shared_ptr<Environment> m_env;
};
