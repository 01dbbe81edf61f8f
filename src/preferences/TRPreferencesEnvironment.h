#pragma once

#include "preferences/TRKeysFontsFeedbackPanes.h"
#include "preferences/TRSettingsPanesMaker.h"
#include "preferences/services/TRServicePagesMaker.h"
#include "preferences/team/TRZemlaAccountView_new.h"

class TRNotificationCenter;
class TRSettingsManager;

// What the preferences window is made over: the program's parts its panes and the Account pane's
// pages work with. The program fills it in; the preferences library makes the panes and pages.
struct TRPreferencesEnvironment {
    TRSettingsManager& settings;
    TRNotificationCenter& notifications;
    // The General, Appearance and Advanced panes.
    TRSettingsPanesMaker::Environment panes;
    // The Hot keys, Fonts and Feedback panes.
    TRKeysFontsFeedbackPanes::Environment keysFontsFeedback;
    // The Account pane's service pages.
    TRServicePagesMaker::Environment pages;
    // The Account pane's "Team" tab: the team-sharing accounts.
    TRZemlaAccountView_new::Environment team;
};
