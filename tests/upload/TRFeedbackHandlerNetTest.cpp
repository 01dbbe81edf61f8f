// The feedback request against the maker's API fake: what it carries (message, address, the
// services set up, device, settings, logs on request) and what it must never carry (any
// secret of the keyring, the access token, a signed address), and what the user and the form
// hear afterwards.
#include "MakerApiFixture.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRFeedbackDelegate.h"
#include "upload/TRFeedbackHandler.h"
#include "upload/TRServerManager.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

struct Form : TRFeedbackDelegate {
    QList<bool> outcomes;
    void feedbackSent(bool sent) override { outcomes << sent; }
};

class FeedbackNetTest : public MakerApiFixture {
protected:
    bool send(bool withLogs)
    {
        const int before = int(form.outcomes.size());
        pipeline->manager().sendFeedback("The arrow tool draws twice.", "me@example.com", &form, withLogs);
        return waitUntil([&] { return form.outcomes.size() > before; }, 20000);
    }

    Form form;
};

TEST_F(FeedbackNetTest, ItCarriesWhatSupportNeedsAndNoSecretAtAll)
{
    // Secrets in the keyring, and logs that mention a token and a signed address.
    const QString s3Secret = "s3-secret-KEY-9x8y7z";
    const QString ftpPassword = "ftp-pa55-word";
    auto s3 = kit.settings->accounts()->s3();
    ASSERT_TRUE(s3->setAccessKey("AKIA-access").ok());
    ASSERT_TRUE(s3->setSecretKey(s3Secret).ok());
    s3->setBucket("bucket");
    s3->setIsNull(false);
    auto ftp = kit.settings->accounts()->ftp();
    ASSERT_TRUE(ftp->setHost("ftp.example.com").ok());
    ASSERT_TRUE(ftp->setPassword(ftpPassword).ok());
    ftp->setIsNull(false);
    const QString signedUrl = "https://store.example.com/bucket/part-1?X-Amz-Signature=abcdef0123&X-Amz-Expires=600";
    kit.log->addError("Upload failed", "PUT " + signedUrl + " answered 403", std::nullopt, "here");
    kit.log->addActivity("Resigned " + signedUrl, "there");

    ASSERT_TRUE(send(true));
    EXPECT_EQ(form.outcomes, QList<bool>{true});
    ASSERT_EQ(api.feedback().size(), 1);
    const QJsonObject query = api.feedback()[0];
    EXPECT_EQ(query.value("message").toString(), "The arrow tool draws twice.");
    EXPECT_EQ(query.value("email").toString(), "me@example.com");
    EXPECT_EQ(query.value("authorized_in").toArray(), (QJsonArray{"Amazon S3", "FTP", "Tavrilen"}));
    EXPECT_FALSE(query.value("device").toObject().isEmpty());
    EXPECT_TRUE(query.value("settings").toObject().contains("Accounts"));
    EXPECT_GE(query.value("activity").toArray().size(), 1);
    EXPECT_GE(query.value("error").toArray().size(), 1);
    EXPECT_FALSE(query.contains("access_token"));

    // Neither in the JSON nor in the form body as sent.
    const QByteArray body = api.feedbackBodies()[0];
    const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray(body).replace('+', ' '));
    for (const QString& secret : {token, s3Secret, ftpPassword, QString("X-Amz-Signature"), QString("abcdef0123")}) {
        EXPECT_FALSE(decoded.contains(secret.toUtf8())) << secret.toStdString();
        EXPECT_FALSE(body.contains(QUrl::toPercentEncoding(secret))) << secret.toStdString();
    }
    // What the logs said is kept, only the address loses its query.
    EXPECT_TRUE(decoded.contains("https://store.example.com/bucket/part-1?"));
    EXPECT_EQ(kit.notices.shown.last().text, "Thank you for your feedback");

    // A log line that names the token (no part of the program writes one) loses it too.
    TRFeedbackHandler handler(pipeline->environment(), "m", "e", true);
    const QJsonArray scrubbed = handler.scrubbed(
        {QJsonObject{{"reason", "token " + token + " and " + QString::fromLatin1(QUrl::toPercentEncoding(token))}}});
    EXPECT_EQ(scrubbed[0].toObject().value("reason").toString(), "token … and …");
}

TEST_F(FeedbackNetTest, TokensNamedInLogsOrHeldInTheSettingsNeverGoAlong)
{
    kit.log->addError("Refresh failed", "POST body grant_type=refresh&refresh_token=rt-777q answered 400", std::nullopt,
                      "here");
    kit.log->addActivity("Sent with Authorization: Bearer br-9911zz and access_token: at-5150", "there");
    ASSERT_TRUE(send(true));
    const QByteArray body = api.feedbackBodies().last();
    const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray(body).replace('+', ' '));
    for (const char* secret : {"rt-777q", "br-9911zz", "at-5150"})
        EXPECT_FALSE(decoded.contains(secret)) << secret;
    // What the lines said otherwise stays.
    EXPECT_TRUE(decoded.contains("refresh_token=")) << decoded.left(400).toStdString();
    EXPECT_TRUE(decoded.contains("Authorization: Bearer"));
    EXPECT_FALSE(api.feedback().last().value("settings").toObject().isEmpty());

    // A token the keyring refused waits in the settings under its name; an address may carry one.
    TRFeedbackHandler handler(pipeline->environment(), "m", "e", true);
    const QJsonObject settings{
        {"Accounts", QJsonObject{{"Zemla", QJsonArray{QJsonObject{{"token", "zt-1"}, {"Team Name", "Team"}}}},
                                 {"Box", QJsonObject{{"refresh token", "bx-2"}, {"Path", "/a"}}},
                                 {"S3", QJsonObject{{"Secret Key", "s3-3"}, {"Bucket", "b"}}}}},
        {"Last link", "https://share.example.com/f/1?token=lk-4&x=1"},
        {"Count", 3}};
    const QJsonObject cleaned = handler.scrubbedSettings(settings);
    const QByteArray text = QJsonDocument(cleaned).toJson(QJsonDocument::Compact);
    for (const char* secret : {"zt-1", "bx-2", "s3-3", "lk-4"})
        EXPECT_FALSE(text.contains(secret)) << secret << " in " << text.toStdString();
    EXPECT_EQ(cleaned["Accounts"]["Zemla"][0]["Team Name"].toString(), "Team");
    EXPECT_EQ(cleaned["Accounts"]["Box"]["Path"].toString(), "/a");
    EXPECT_EQ(cleaned["Last link"].toString(), "https://share.example.com/f/1?…");
    EXPECT_EQ(cleaned["Count"].toInt(), 3);
}

TEST_F(FeedbackNetTest, WithoutLogsNoneGoAndWithoutAnAccountTheTokenIsZero)
{
    kit.settings->accounts()->tavrilen()->clearAccount();
    ASSERT_TRUE(send(false));
    const QJsonObject query = api.feedback().last();
    EXPECT_FALSE(query.contains("activity"));
    EXPECT_FALSE(query.contains("error"));
    ASSERT_TRUE(query.value("access_token").isDouble());
    EXPECT_EQ(query.value("access_token").toInt(), 0);
    EXPECT_EQ(query.value("authorized_in").toArray(), QJsonArray());
}

TEST_F(FeedbackNetTest, ARefusalOrABrokenConnectionTellsTheFormAndTheUser)
{
    api.setMultipartReply("feedback",
                          [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{\"result\": false}"); });
    ASSERT_TRUE(send(true));
    EXPECT_EQ(form.outcomes, QList<bool>{false});
    EXPECT_EQ(kit.notices.shown.last().text, "Your feedback could not be sent");

    kit.endpoints.setUrl(TREndpoints::makerApi, QUrl("https://127.0.0.1:1/v1")); // nobody listens
    const int errors = int(kit.log->errorLog().size());
    ASSERT_TRUE(send(true));
    EXPECT_EQ(form.outcomes, (QList<bool>{false, false}));
    EXPECT_EQ(kit.notices.shown.last().text, "Your feedback could not be sent");
    EXPECT_EQ(int(kit.log->errorLog().size()), errors + 1);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
}

TEST_F(FeedbackNetTest, ItRunsBehindUploadsAndSaysItIsProcessing)
{
    TRFeedbackHandler handler(pipeline->environment(), "m", "e", false);
    EXPECT_EQ(handler.priority(), -1);
    EXPECT_FALSE(handler.currentProgress().isActive());
}

} // namespace
