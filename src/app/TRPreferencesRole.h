#pragma once

#include "foundation/TRFolders.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "preferences/TRAdminSettingsWindow.h"
#include "preferences/TROAuthContinuation.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRSettingsFlushTimer.h"
#include "preferences/TRSettingsWindow.h"
#include "preferences/TRSettingsWindowHolder.h"
#include "preferences/TRTavrilenServiceController.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"

#include <QCoreApplication>
#include <QShortcut>

#include <functional>
#include <memory>
#include <vector>

// The preferences window as the rest of the program's role. The window is made the first time
// it is asked for; the flush timer writes the settings two seconds after the last edit, and
// whatever waits when the window hides or the program quits.
class TRPreferencesRole : public TRSettingsWindowLink {
public:
    using PaneMaker = std::function<TRSettingsPane*(int tag, QSize size, QWidget* parent)>;
    using PageMaker = std::function<QWidget*(int service, QSize size, QWidget* parent)>;

    TRPreferencesRole(TRScheduler& scheduler, TRSettingsManager& settings, TRNotificationCenter& notifications,
                      TRSettingsWindowLink& signInPrompt)
        : m_settings(settings)
        , m_notifications(notifications)
        , m_signInPrompt(signInPrompt)
        , m_flush(scheduler, [&settings] { settings.flushSettings(); })
        , m_holder([this] { return makeWindow(); })
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [this] { m_flush.flushPending(); });
    }

    // Where the panes come from, by tag: the makers are asked in the order they were given, and
    // a pane none of them gives is a pending one.
    void setPaneMaker(PaneMaker maker) { m_paneMakers.push_back(std::move(maker)); }
    // Where the Account pane's service pages come from; a page not given is a pending one.
    void setPageMaker(PageMaker maker) { m_pageMaker = std::move(maker); }
    // The Account pane's "Team" tab page; none: the pane has no tabs.
    void setTeamPageMaker(std::function<QWidget*(QSize size, QWidget* parent)> maker) { m_teamPageMaker = std::move(maker); }

    void makeWindowFocus() override
    {
        if (TRSettingsWindow* window = m_holder.instance()) {
            window->raise();
            window->activateWindow();
        }
    }
    void show() override
    {
        if (TRSettingsWindow* window = m_holder.instance())
            window->showWindow();
    }
    void showAtFeedback() override { showAt(TRSettingsWindow::Feedback); }
    void showAtGeneralSettings() override { showAt(TRSettingsWindow::General); }
    void showAtAccounts() override
    {
        if (makerSignInFirst())
            return m_signInPrompt.showAtAccounts();
        showAt(TRSettingsWindow::Account);
    }
    void showAtAccountWithSelectedService(int service) override
    {
        if (service == 0 && makerSignInFirst())
            return m_signInPrompt.showAtAccountWithSelectedService(service);
        if (TRSettingsWindow* window = m_holder.instance())
            window->showAtAccountWithSelectedService(service);
    }

    // A sign-in that came back through the URL scheme reaches its page even while the window is
    // hidden: the window is made, not shown, when there is none yet.
    bool continueDropboxSignIn(const QString& token) override
    {
        TROAuthContinuation* accounts = accountsContinuation();
        return accounts && accounts->dropboxContinueAuthWithToken(token);
    }
    bool continueEvernoteSignIn(const QString& verifier) override
    {
        TROAuthContinuation* accounts = accountsContinuation();
        return accounts && accounts->evernoteContinueAuthWithVerifier(verifier);
    }
    bool continueBoxSignIn(const QString& state, const QString& code) override
    {
        TROAuthContinuation* accounts = accountsContinuation();
        return accounts && accounts->boxComContinueAuthWithState(state, code);
    }

    // An edit was stored in the settings: it is written two seconds after the last one.
    void startFlushTimer() { m_flush.start(); }
    TRSettingsWindowHolder& holder() { return m_holder; }

private:
    // Signed out, asking for the maker's account opens its login window (what the uploads that
    // wait for a sign-in are told to look for); the Account pane's maker page signs in too.
    bool makerSignInFirst() const { return !m_settings.isServiceConfigured(0); }

    TROAuthContinuation* accountsContinuation()
    {
        TRSettingsWindow* window = m_holder.instance();
        return window ? dynamic_cast<TROAuthContinuation*>(window->viewForTag(TRSettingsWindow::Account)) : nullptr;
    }

    void showAt(int tag)
    {
        if (TRSettingsWindow* window = m_holder.instance())
            window->showAt(tag);
    }

    std::unique_ptr<TRSettingsWindow> makeWindow()
    {
        const bool russian = TRStrings::getSystemLanguage() == 1;
        TRSettingsWindow::Environment env;
        env.productName = TRFolders::productName();
        env.russian = russian;
        env.flushOnClose = [this] { m_flush.flushPending(); };
        env.makePane = [this, russian](int tag, QSize size, QWidget* parent) -> TRSettingsPane* {
            for (const PaneMaker& maker : m_paneMakers)
                if (TRSettingsPane* pane = maker(tag, size, parent))
                    return pane;
            if (tag == TRSettingsWindow::Account)
                return new TRTavrilenServiceController({m_settings, &m_notifications, m_pageMaker, russian, m_teamPageMaker},
                                                       size, parent);
            return new TRPendingPane(TRSettingsWindow::labelForTag(tag, russian), size, parent);
        };
        auto window = std::make_unique<TRSettingsWindow>(std::move(env));
        // Ctrl+Shift+I in the window opens the settings inspector.
        auto* inspector = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+I")), window.get());
        QObject::connect(inspector, &QShortcut::activated, [this] { showSettingsInspector(); });
        return window;
    }

public:
    // The read-only view of the whole settings tree, made on first use and kept.
    void showSettingsInspector()
    {
        if (!m_inspector)
            m_inspector = std::make_unique<TRAdminSettingsWindow>([this] { return m_settings.settingsFileObject(); });
        m_inspector->showWindow();
    }

private:
    TRSettingsManager& m_settings;
    TRNotificationCenter& m_notifications;
    TRSettingsWindowLink& m_signInPrompt;
    TRSettingsFlushTimer m_flush;
    std::vector<PaneMaker> m_paneMakers;
    PageMaker m_pageMaker;
    std::function<QWidget*(QSize, QWidget*)> m_teamPageMaker;
    TRSettingsWindowHolder m_holder;
    std::unique_ptr<TRAdminSettingsWindow> m_inspector;
};
