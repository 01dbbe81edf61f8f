/*
 * Points the session bus at a socket that does not exist, then hands an S3 secret and a WebDAV
 * password to a settings manager that uses the Secret Service keychain. Both must be refused with
 * NoKeyring and leave their accounts unconfigured. After a flush, the files under the temporary
 * home are searched for the two secrets.
 */
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// No Secret Service on the session bus: secrets are refused with that reason, and kept nowhere.
TEST(AccountsWithoutKeyring, ASecretIsRefusedAndNeverWrittenToAFile)
{
    // Nothing can answer at this path, so the result does not depend on whether the desktop
    // running the test has a keyring. It is set before the keychain is built.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrilen-test-bus");
    const QString home = tavrilen::test::useFreshHome();
    tavrilen::test::ManualScheduler scheduler;
    TRLogManager log(home + QStringLiteral("/logs"), scheduler);
    TRSecretServiceKeychain keychain;
    TRSettingsManager manager(TRSettingsManager::Environment{
        TRFolders::settingsDir(), nullptr, &log, nullptr, {}, {}, {}, &keychain, TRFolders::defaultsFile(), nullptr});
    const auto s3 = manager.accounts()->s3();
    ASSERT_TRUE(s3->setAccessKey(QStringLiteral("AKIA1")).ok()); // a name alone needs no keyring
    const auto stored = s3->setSecretKey(QStringLiteral("wJalr-no-keyring"));
    EXPECT_EQ(stored.status, TRKeychain::Status::NoKeyring);
    EXPECT_TRUE(stored.message.startsWith(QStringLiteral("No keyring service answers")))
        << stored.message.toStdString();
    EXPECT_FALSE(s3->secretKey());
    // The access key was accepted, but without its secret the account still counts as null.
    EXPECT_TRUE(s3->isNull());
    EXPECT_FALSE(manager.isServiceConfigured(4));

    const auto webDAV = manager.accounts()->webDAV();
    ASSERT_TRUE(webDAV->setHost(QStringLiteral("dav.example.test")).ok());
    ASSERT_TRUE(webDAV->setUserName(QStringLiteral("ann")).ok());
    EXPECT_EQ(webDAV->setPassword(QStringLiteral("dav-no-keyring")).status, TRKeychain::Status::NoKeyring);
    EXPECT_FALSE(manager.isServiceConfigured(3));

    // Flushed first, so that the search below sees the settings as they are saved.
    manager.flushSettings();
    // Without QDir::Hidden the iterator would pass over dot files and dot folders.
    for (QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray bytes = file.readAll();
        // Raw bytes are searched, so a secret inside a log line counts as well.
        EXPECT_FALSE(bytes.contains("wJalr-no-keyring") || bytes.contains("dav-no-keyring"))
            << file.fileName().toStdString();
    }
}

} // namespace
