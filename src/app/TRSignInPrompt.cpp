#include "app/TRSignInPrompt.h"

#include "settings/TRSettingsManager.h"
#include "upload/ui/TRAuthenticationWindow.h"

namespace {
constexpr int trTavrilenService = 0;
} // namespace

TRSignInPrompt::TRSignInPrompt(TRSettingsManager& settings, LoginWindow loginWindow)
    : m_settings(settings)
    , m_loginWindow(std::move(loginWindow))
{
}

void TRSignInPrompt::showAtAccounts()
{
    signInWhenSignedOut();
}

void TRSignInPrompt::showAtAccountWithSelectedService(int service)
{
    if (service == trTavrilenService)
        signInWhenSignedOut();
}

void TRSignInPrompt::signInWhenSignedOut()
{
    if (m_settings.isServiceConfigured(trTavrilenService))
        return;
    m_loginWindow().showWithRegister(false);
}
