#include "platform/TRSecretServiceKeychain.h"

#include <gtest/gtest.h>

TEST(KeychainWithoutKeyring, SaysThereIsNoKeyringAndFindsNothing)
{
    // No session bus at all: the keyring service cannot be reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrilen-test-bus");
    TRSecretServiceKeychain keychain;
    const auto stored = keychain.storeGenericPassword("Tavrilen+Nowhere", "user", "secret");
    EXPECT_EQ(stored.status, TRKeychain::Status::NoKeyring);
    EXPECT_FALSE(stored.message.isEmpty());
    EXPECT_EQ(keychain.findGenericPassword("Tavrilen+Nowhere", "user").status, TRKeychain::Status::NoKeyring);
    bool answered = false, unlocked = true;
    keychain.unlockAsync([&](bool ok) {
        answered = true;
        unlocked = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(unlocked);
}

TEST(KeychainCodes, FourCharacterCodesRoundTrip)
{
    EXPECT_EQ(TRKeychain::protocolFTP, 0x66747020u);
    EXPECT_EQ(TRKeychain::fourCharText(TRKeychain::protocolFTP), "ftp ");
    EXPECT_EQ(TRKeychain::fourCharText(TRKeychain::protocolHTTP), "http");
}
