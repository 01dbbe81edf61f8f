#include "platform/TRSecretServiceKeychain.h"
#include "support/KeyringControl.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using tavrilen::test::secretTool;
using Status = TRKeychain::Status;

// Against the real gnome-keyring of the test desktop, checked with secret-tool as a user would.
class KeychainTest : public ::testing::Test {
protected:
    TRSecretServiceKeychain keychain;
};

TEST_F(KeychainTest, GenericPasswordsAreStoredReplacedFoundAndDeleted)
{
    const QString service = "Tavrilen+Keychain Test";
    ASSERT_EQ(keychain.findGenericPassword(service, "bob").status, Status::NotFound);

    ASSERT_TRUE(keychain.storeGenericPassword(service, "bob", "first secret").ok());
    ASSERT_TRUE(keychain.storeGenericPassword(service, "bob", QString::fromUtf8("пароль ✓")).ok());
    const auto found = keychain.findGenericPassword(service, "bob");
    ASSERT_EQ(found.status, Status::Ok);
    EXPECT_EQ(found.password, QString::fromUtf8("пароль ✓"));

    // One entry, under the label a user recognises, holding the new secret.
    EXPECT_EQ(secretTool({"lookup", "service", service, "account", "bob"}), QString::fromUtf8("пароль ✓"));
    const QString listing = secretTool({"search", "--all", "service", service});
    EXPECT_EQ(listing.count("label = " + service), 1) << listing.toStdString();

    EXPECT_EQ(keychain.findGenericPassword(service, "alice").status, Status::NotFound);
    EXPECT_TRUE(keychain.deleteGenericPassword(service, "bob").ok());
    EXPECT_EQ(keychain.findGenericPassword(service, "bob").status, Status::NotFound);
    int exitCode = 0;
    secretTool({"lookup", "service", service, "account", "bob"}, &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(keychain.deleteGenericPassword(service, "bob").status, Status::NotFound);
}

TEST_F(KeychainTest, MissingNamesNeverReachTheKeyring)
{
    struct Case {
        QString service, account, password;
    };
    const Case cases[] = {{"", "bob", "pw"}, {"Tavrilen+Empty", "", "pw"}, {"Tavrilen+Empty", "bob", QString()}};
    for (const auto& c : cases) {
        EXPECT_FALSE(keychain.storeGenericPassword(c.service, c.account, c.password).ok());
        EXPECT_EQ(keychain.findGenericPassword(c.service, c.account).status, Status::NotFound);
    }
    EXPECT_TRUE(secretTool({"search", "--all", "service", "Tavrilen+Empty"}).isEmpty());
}

TEST_F(KeychainTest, InternetPasswordsAreFiledByEveryAttribute)
{
    const TRKeychain::InternetKey key{"files.example.test", "carol", "/uploads", 2222, TRKeychain::protocolFTPS};
    ASSERT_TRUE(keychain.storeInternetPassword(key, "s3cret").ok());
    EXPECT_EQ(keychain.findInternetPassword(key).password, "s3cret");

    auto otherPort = key;
    otherPort.port = 22;
    auto otherPath = key;
    otherPath.path = "";
    auto otherProtocol = key;
    otherProtocol.protocol = TRKeychain::protocolHTTP;
    for (const auto& other : {otherPort, otherPath, otherProtocol})
        EXPECT_EQ(keychain.findInternetPassword(other).status, Status::NotFound);

    EXPECT_EQ(secretTool({"lookup", "server", "files.example.test", "account", "carol", "protocol", "ftps", "port",
                          "2222", "path", "/uploads"}),
              "s3cret");
    EXPECT_TRUE(keychain.deleteInternetPassword(key).ok());
    EXPECT_EQ(keychain.findInternetPassword(key).status, Status::NotFound);
}

TEST_F(KeychainTest, FtpLookupAlsoFindsFtpAccountEntries)
{
    TRKeychain::InternetKey filed{"ftp.example.test", "dave", "", 21, TRKeychain::protocolFTPAccount};
    ASSERT_TRUE(keychain.storeInternetPassword(filed, "from another program").ok());
    TRKeychain::InternetKey asked = filed;
    asked.protocol = TRKeychain::protocolFTP;
    EXPECT_EQ(keychain.findInternetPassword(asked).password, "from another program");
    // An entry of its own protocol wins.
    ASSERT_TRUE(keychain.storeInternetPassword(asked, "own").ok());
    EXPECT_EQ(keychain.findInternetPassword(asked).password, "own");
    keychain.deleteInternetPassword(asked);
    keychain.deleteInternetPassword(filed);
}

TEST_F(KeychainTest, ALockedKeyringIsReportedWithoutWaitingAndNothingIsWritten)
{
    ASSERT_TRUE(keychain.storeGenericPassword("Tavrilen+Locked Test", "erin", "kept").ok());
    ASSERT_TRUE(tavrilen::test::lockLoginKeyring());

    EXPECT_EQ(keychain.storeGenericPassword("Tavrilen+Locked Test", "frank", "new").status, Status::KeyringLocked);
    const auto found = keychain.findGenericPassword("Tavrilen+Locked Test", "erin");
    EXPECT_EQ(found.status, Status::KeyringLocked);
    EXPECT_TRUE(found.password.isEmpty());
    EXPECT_EQ(keychain.deleteGenericPassword("Tavrilen+Locked Test", "erin").status, Status::KeyringLocked);
    EXPECT_FALSE(keychain.storeGenericPassword("Tavrilen+Locked Test", "frank", "new").message.isEmpty());

    ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
    EXPECT_EQ(keychain.findGenericPassword("Tavrilen+Locked Test", "erin").password, "kept");
    EXPECT_EQ(keychain.findGenericPassword("Tavrilen+Locked Test", "frank").status, Status::NotFound);
    keychain.deleteGenericPassword("Tavrilen+Locked Test", "erin");

    // With the keyring open, an unlock request answers at once.
    bool answered = false, unlocked = false;
    keychain.unlockAsync([&](bool ok) {
        answered = true;
        unlocked = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(unlocked);
}
