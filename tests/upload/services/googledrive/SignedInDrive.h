#pragma once

#include "support/FakeGoogleDrive.h"
#include "upload/UploadTestKit.h"
#include "support/BrowserSheet.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace tavrilen::test {

// The Google sign-in of a test over the kit: the fake's registration, sheets that go to a stub
// browser. signedIn() leaves in the keyring what an earlier sign-in left there.
struct SignedInDrive {
    SignedInDrive(UploadTestKit& kit, FakeGoogleDrive& drive)
        : kit(kit)
        , drive(drive)
    {
    }

    // Tokens as a sign-in before left them, expiring in the given number of seconds.
    void rememberSignIn(qint64 expiresIn = 3000)
    {
        drive.issueTokens();
        const QJsonObject item{{"access_token", drive.accessToken()},
                               {"refresh_token", drive.refreshToken()},
                               {"expires_at", double(QDateTime::currentSecsSinceEpoch() + expiresIn)},
                               {"email", FakeGoogleDrive::email}};
        kit.keychain->storeGenericPassword(TRGoogleDriveSignIn::keyringService, TRGoogleDriveSignIn::keyringAccount,
                                           QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)));
    }
    TRGoogleDriveSignIn& make()
    {
        signIn = std::make_unique<TRGoogleDriveSignIn>(TRGoogleDriveSignIn::Environment{
            kit.environment, kit.keychain, [this] { return sheets.make(); },
            [] { return FakeGoogleDrive::clientId; }, [] { return FakeGoogleDrive::clientSecret; }});
        return *signIn;
    }

    UploadTestKit& kit;
    FakeGoogleDrive& drive;
    BrowserSheets sheets;
    std::unique_ptr<TRGoogleDriveSignIn> signIn;
};

} // namespace tavrilen::test
