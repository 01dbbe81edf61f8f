#pragma once

#include <QString>

#include <functional>

class TRNotificationCenter;
class TRSettingsManager;

// What the General, Appearance and Advanced panes are given: the settings they edit, and the
// flush timer that writes them two seconds after the last edit.
struct TRSettingsPaneEnvironment {
    TRSettingsManager& settings;
    // An edit was stored in the tree: the write follows a while later.
    std::function<void()> startFlushTimer;
    TRNotificationCenter* notifications = nullptr;
    QString productName = QStringLiteral("Tavrilen");
    bool russian = false;
};
