#include "app/TRPreferencesOnDemand.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"

#include <QCoreApplication>

TRPreferencesOnDemand::TRPreferencesOnDemand(Environment env)
    : m_env(std::move(env))
    , m_flush(m_env.scheduler, [this] { m_env.settings.flushSettings(); })
    , m_preferences(
          QStringLiteral(TAVRILEN_PREFERENCES_MODULE), trPreferencesEntryName, QStringLiteral("The preferences"),
          QStringLiteral("TRPreferencesOnDemand"), m_env.log, m_env.cannotOpen,
          [this](const TRPreferencesFunctions& functions) { return functions.make(m_env.preferences(), m_flush); })
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [this] { m_flush.flushPending(); });
}

TRPreferencesOnDemand::~TRPreferencesOnDemand() = default;

bool TRPreferencesOnDemand::makerSignInFirst() const
{
    return !m_env.settings.isServiceConfigured(0);
}

void TRPreferencesOnDemand::showAtAccounts()
{
    if (makerSignInFirst())
        return m_env.signInPrompt.showAtAccounts();
    m_preferences.call(&Link::showAtAccounts);
}

void TRPreferencesOnDemand::showAtAccountWithSelectedService(int service)
{
    if (service == 0 && makerSignInFirst())
        return m_env.signInPrompt.showAtAccountWithSelectedService(service);
    m_preferences.call(&Link::showAtAccountWithSelectedService, service);
}
