#include "app/TRPreferencesOnDemand.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"

#include <QCoreApplication>

TRPreferencesOnDemand::TRPreferencesOnDemand(Environment env)
    : m_env(std::move(env))
    , m_flush(m_env.scheduler, [this] { m_env.settings.flushSettings(); })
    , m_preferences(QStringLiteral(TAVRILEN_PREFERENCES_MODULE), trPreferencesEntryName,
                    QStringLiteral("The preferences"), QStringLiteral("TRPreferencesOnDemand"), m_env.log,
                    m_env.cannotOpen)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [this] { m_flush.flushPending(); });
}

TRPreferencesOnDemand::~TRPreferencesOnDemand() = default;

TRSettingsWindowLink* TRPreferencesOnDemand::preferences()
{
    return m_preferences.get(
        [this](const TRPreferencesFunctions& functions) { return functions.make(m_env.preferences(), m_flush); });
}

bool TRPreferencesOnDemand::makerSignInFirst() const
{
    return !m_env.settings.isServiceConfigured(0);
}

void TRPreferencesOnDemand::makeWindowFocus()
{
    // Before the library there is no window to bring forward.
    if (m_preferences.made())
        m_preferences.made()->makeWindowFocus();
}

void TRPreferencesOnDemand::show()
{
    if (TRSettingsWindowLink* preferences = this->preferences())
        preferences->show();
}

void TRPreferencesOnDemand::showAtFeedback()
{
    if (TRSettingsWindowLink* preferences = this->preferences())
        preferences->showAtFeedback();
}

void TRPreferencesOnDemand::showAtGeneralSettings()
{
    if (TRSettingsWindowLink* preferences = this->preferences())
        preferences->showAtGeneralSettings();
}

void TRPreferencesOnDemand::showAtAccounts()
{
    if (makerSignInFirst())
        return m_env.signInPrompt.showAtAccounts();
    if (TRSettingsWindowLink* preferences = this->preferences())
        preferences->showAtAccounts();
}

void TRPreferencesOnDemand::showAtAccountWithSelectedService(int service)
{
    if (service == 0 && makerSignInFirst())
        return m_env.signInPrompt.showAtAccountWithSelectedService(service);
    if (TRSettingsWindowLink* preferences = this->preferences())
        preferences->showAtAccountWithSelectedService(service);
}

// A browser sign-in's answer goes to the page that started the sign-in, hidden or not; before
// the library no page was ever made, so none waits for it and the caller passes it on.
bool TRPreferencesOnDemand::continueDropboxSignIn(const QString& token)
{
    return m_preferences.made() && m_preferences.made()->continueDropboxSignIn(token);
}

bool TRPreferencesOnDemand::continueEvernoteSignIn(const QString& verifier)
{
    return m_preferences.made() && m_preferences.made()->continueEvernoteSignIn(verifier);
}

bool TRPreferencesOnDemand::continueBoxSignIn(const QString& state, const QString& code)
{
    return m_preferences.made() && m_preferences.made()->continueBoxSignIn(state, code);
}
