#pragma once

#include "UploadTestKit.h"
#include "support/FakeMakerApi.h"
#include "support/FakeMakerSignIn.h"
#include "support/HttpsFake.h"
#include "upload/TRServerRequestAuthDelegate.h"
#include "upload/TRUploadPipeline.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace tavrilen::test {

// What a sign-in's starter hears.
class RecordingAuthDelegate : public QObject, public TRServerRequestAuthDelegate {
public:
    struct Failure {
        QString message;
        int code;
    };
    int granted = 0;
    int wrongCredentials = 0;
    QList<Failure> failures;

    void authHandlerGrantedToken(TRServerHandler*) override { ++granted; }
    void authHandlerFailedWithWrongCredentials(TRServerHandler*) override { ++wrongCredentials; }
    void authHandler(TRServerHandler*, const QString& failedWithError, int andCode) override
    {
        failures.append({failedWithError, andCode});
    }
    int calls() const { return granted + wrongCredentials + int(failures.size()); }
};

// The maker's API with its sign-in side as HTTPS fakes, an upload environment pointed at them
// with the maker's account signed out, the pipeline over them, and the login form's messages
// as the form would receive them. Every test ends by checking that the fakes found nothing
// wrong in what the client sent.
class SignInFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Waits until the queue is empty.
    bool waitForQueue(int timeoutMs = 20000);
    // The fake hands out this account's token; the upload fake accepts it from now on.
    void knowAccount(const QString& mail, const FakeMakerSignIn::Account& account);

    HttpsFake server;
    FakeMakerApi api{server, QStringLiteral("no token yet")};
    FakeMakerSignIn signIn{server};
    UploadTestKit kit;
    std::unique_ptr<TRUploadPipeline> pipeline;
    RecordingAuthDelegate delegate;
    QStringList formErrors;
    QStringList formSuccesses;
    QStringList posted;
};

} // namespace tavrilen::test
