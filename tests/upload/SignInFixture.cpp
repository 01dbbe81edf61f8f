#include "SignInFixture.h"

#include "SecretWatch.h"
#include "support/EventWaits.h"
#include "upload/TRSignInNotifications.h"

namespace tavrilen::test {

void SignInFixture::SetUp()
{
    ASSERT_TRUE(server.isRunning());
    auto entries = api.endpoints();
    entries.insert(signIn.endpoints());
    kit.pointAt(entries);
    kit.settings->setAfterUploadOpenBrowser(false);
    pipeline = kit.makePipeline();
    kit.notificationCenter.addObserver(TRNotificationName::sendErrorToLoginUI, &delegate,
                                       [this](const QString&, const QObject*, const QVariantMap& info) {
                                           formErrors << info.value(TRNotificationName::loginMessageKey).toString();
                                       });
    kit.notificationCenter.addObserver(TRNotificationName::sendSuccessToLoginUI, &delegate,
                                       [this](const QString&, const QObject*, const QVariantMap& info) {
                                           formSuccesses << info.value(TRNotificationName::loginMessageKey).toString();
                                       });
    for (const QString& name : {TRNotificationName::userRegisteredTavrilen, TRNotificationName::reloadFolders,
                                TRNotificationName::showOrHideLoginButtonsAtFolderUI,
                                TRNotificationName::refreshTavrilenLoginView, TRNotificationName::updateUploadServices})
        kit.notificationCenter.addObserver(
            name, &delegate, [this](const QString& name, const QObject*, const QVariantMap&) { posted << name; });
}

void SignInFixture::TearDown()
{
    EXPECT_EQ(api.problems(), QStringList());
    EXPECT_EQ(signIn.problems(), QStringList());
    pipeline.reset();
}

bool SignInFixture::waitForQueue(int timeoutMs)
{
    return waitUntil([this] { return pipeline->manager().getQueue().empty(); }, timeoutMs);
}

void SignInFixture::knowAccount(const QString& mail, const FakeMakerSignIn::Account& account)
{
    SecretWatch::addSecret(account.password);
    SecretWatch::addSecret(FakeMakerSignIn::tokenFor(mail));
    signIn.addAccount(mail, account);
    api.setToken(FakeMakerSignIn::tokenFor(mail));
}

} // namespace tavrilen::test
