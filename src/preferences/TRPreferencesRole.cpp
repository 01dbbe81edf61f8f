#include "preferences/TRPreferencesRole.h"

#include "foundation/TRFolders.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "preferences/TRAdminSettingsWindow.h"
#include "preferences/TROAuthContinuation.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRSettingsWindow.h"
#include "preferences/TRSettingsWindowHolder.h"
#include "preferences/TRSettingsFontsView.h"
#include "preferences/TRSettingsGeneralView.h"
#include "preferences/TRTavrilenServiceController.h"
#include "settings/TRSettingsFlushTimer.h"
#include "settings/TRSettingsManager.h"

#include <QShortcut>

TRPreferencesRole::TRPreferencesRole(TRSettingsFlushTimer& flush, TRSettingsManager& settings,
                                     TRNotificationCenter& notifications)
    : m_flush(flush)
    , m_settings(settings)
    , m_notifications(notifications)
    , m_holder(std::make_unique<TRSettingsWindowHolder>([this] { return makeWindow(); }))
{
}

TRPreferencesRole::~TRPreferencesRole() = default;

void TRPreferencesRole::makeWindowFocus()
{
    if (TRSettingsWindow* window = m_holder->instance()) {
        window->raise();
        window->activateWindow();
    }
}

void TRPreferencesRole::show()
{
    if (TRSettingsWindow* window = m_holder->instance())
        window->showWindow();
}

void TRPreferencesRole::showAtFeedback()
{
    showAt(TRSettingsWindow::Feedback);
}

void TRPreferencesRole::showAtGeneralSettings()
{
    showAt(TRSettingsWindow::General);
    if (TRSettingsWindow* window = m_holder->existing())
        if (auto* general = dynamic_cast<TRSettingsGeneralView*>(window->viewForTag(TRSettingsWindow::General)))
            general->highLightSelectedAcc();
}

void TRPreferencesRole::showAtAccounts()
{
    showAt(TRSettingsWindow::Account);
}

void TRPreferencesRole::resetFonts()
{
    // The Fonts pane's own Reset, with the window made (not shown) when there is none yet.
    if (TRSettingsWindow* window = m_holder->instance())
        if (auto* fonts = dynamic_cast<TRSettingsFontsView*>(window->viewForTag(TRSettingsWindow::Fonts)))
            fonts->onResetButtonClick();
}

void TRPreferencesRole::showAtAccountWithSelectedService(int service)
{
    if (TRSettingsWindow* window = m_holder->instance())
        window->showAtAccountWithSelectedService(service);
}

bool TRPreferencesRole::continueDropboxSignIn(const QString& token)
{
    TROAuthContinuation* accounts = accountsContinuation();
    return accounts && accounts->dropboxContinueAuthWithToken(token);
}

bool TRPreferencesRole::continueEvernoteSignIn(const QString& verifier)
{
    TROAuthContinuation* accounts = accountsContinuation();
    return accounts && accounts->evernoteContinueAuthWithVerifier(verifier);
}

bool TRPreferencesRole::continueBoxSignIn(const QString& state, const QString& code)
{
    TROAuthContinuation* accounts = accountsContinuation();
    return accounts && accounts->boxComContinueAuthWithState(state, code);
}

TROAuthContinuation* TRPreferencesRole::accountsContinuation()
{
    TRSettingsWindow* window = m_holder->instance();
    return window ? dynamic_cast<TROAuthContinuation*>(window->viewForTag(TRSettingsWindow::Account)) : nullptr;
}

void TRPreferencesRole::showAt(int tag)
{
    if (TRSettingsWindow* window = m_holder->instance())
        window->showAt(tag);
}

std::unique_ptr<TRSettingsWindow> TRPreferencesRole::makeWindow()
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
            return new TRTavrilenServiceController(
                {m_settings, &m_notifications, m_pageMaker, russian, m_teamPageMaker}, size, parent);
        return new TRPendingPane(TRSettingsWindow::labelForTag(tag, russian), size, parent);
    };
    auto window = std::make_unique<TRSettingsWindow>(std::move(env));
    // settings.json edited by another program while the window is open: the pane shows what is
    // now in force, not what it read before.
    TRSettingsWindow* shown = window.get();
    m_notifications.addObserver(TRNotificationName::settingsTakenFromFile, shown, [shown](const auto&...) {
        if (shown->isVisible())
            shown->restore();
    });
    // Ctrl+Shift+I in the window opens the settings inspector.
    auto* inspector = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+I")), window.get());
    QObject::connect(inspector, &QShortcut::activated, [this] { showSettingsInspector(); });
    return window;
}

void TRPreferencesRole::showSettingsInspector()
{
    if (!m_inspector)
        m_inspector = std::make_unique<TRAdminSettingsWindow>([this] { return m_settings.settingsFileObject(); });
    m_inspector->showWindow();
}
