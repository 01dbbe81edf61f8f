#pragma once

#include "settings/TRSettingsWindowLink.h"

#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TRAdminSettingsWindow;
class TRNotificationCenter;
class TROAuthContinuation;
class TRSettingsFlushTimer;
class TRSettingsManager;
class TRSettingsPane;
class TRSettingsWindow;
class TRSettingsWindowHolder;

// The preferences window as the rest of the program's role, once the preferences library is
// loaded. The window is made the first time it is asked for; its edits are written through the
// program's flush timer, which outlives it.
class TRPreferencesRole : public TRSettingsWindowLink {
public:
    using PaneMaker = std::function<TRSettingsPane*(int tag, QSize size, QWidget* parent)>;
    using PageMaker = std::function<QWidget*(int service, QSize size, QWidget* parent)>;

    TRPreferencesRole(TRSettingsFlushTimer& flush, TRSettingsManager& settings, TRNotificationCenter& notifications);
    ~TRPreferencesRole() override;

    // Where the panes come from, by tag: the makers are asked in the order they were given, and
    // a pane none of them gives is a pending one.
    void setPaneMaker(PaneMaker maker) { m_paneMakers.push_back(std::move(maker)); }
    // Where the Account pane's service pages come from; a page not given is a pending one.
    void setPageMaker(PageMaker maker) { m_pageMaker = std::move(maker); }
    // The Account pane's "Team" tab page; none: the pane has no tabs.
    void setTeamPageMaker(std::function<QWidget*(QSize size, QWidget* parent)> maker)
    {
        m_teamPageMaker = std::move(maker);
    }

    void makeWindowFocus() override;
    void show() override;
    void showAtFeedback() override;
    void showAtGeneralSettings() override;
    // The Account pane as it is; whether a signed-out user is sent to the maker's login window
    // instead is the caller's to decide.
    void showAtAccounts() override;
    void showAtAccountWithSelectedService(int service) override;
    void resetFonts() override;

    // A sign-in that came back through the URL scheme reaches its page even while the window is
    // hidden: the window is made, not shown, when there is none yet.
    bool continueDropboxSignIn(const QString& token) override;
    bool continueEvernoteSignIn(const QString& verifier) override;
    bool continueBoxSignIn(const QString& state, const QString& code) override;

    TRSettingsWindowHolder& holder() { return *m_holder; }
    // The read-only view of the whole settings tree, made on first use and kept.
    void showSettingsInspector();

private:
    TROAuthContinuation* accountsContinuation();
    void showAt(int tag);
    std::unique_ptr<TRSettingsWindow> makeWindow();

    TRSettingsFlushTimer& m_flush;
    TRSettingsManager& m_settings;
    TRNotificationCenter& m_notifications;
    std::vector<PaneMaker> m_paneMakers;
    PageMaker m_pageMaker;
    std::function<QWidget*(QSize, QWidget*)> m_teamPageMaker;
    std::unique_ptr<TRSettingsWindowHolder> m_holder;
    std::unique_ptr<TRAdminSettingsWindow> m_inspector;
};
