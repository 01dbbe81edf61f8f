// The developers' sandbox upload (debug builds only).
#include "../SignInFixture.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/admin/TRAdminUploader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

struct AdminAnswers : TRAdminUploaderDelegate {
    QStringList finished;
    QList<double> progress;
    QList<TRError> failures;
    void uploadFinishedWithAnswer(const QString& text) override { finished << text; }
    void uploadProgress(double value) override { progress << value; }
    void uploadFailedWithError(const TRError& error) override { failures << error; }
};

class AdminUploaderNetTest : public SignInFixture { };

TEST_F(AdminUploaderNetTest, TheBytesGoAsASandboxUploadWithTheUsersToken)
{
    kit.signIn("admin-token");
    HttpsFakeRequest received;
    server.on("POST", "/sandbox/upload", [&received](const HttpsFakeRequest& request) {
        received = request;
        return HttpsFakeReply::json(R"({"result":true,"file_id":"s1"})");
    });
    AdminAnswers answers;
    auto uploader = TRServerHandler::make<TRAdminUploader>(pipeline->environment(), server.url("/sandbox/upload"),
                                                           QByteArray("PNG bytes"), &answers);
    uploader->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(uploader);
    ASSERT_TRUE(waitUntil([&] { return !answers.finished.isEmpty(); }, 20000));
    ASSERT_TRUE(received.part("query"));
    EXPECT_EQ(QJsonDocument::fromJson(received.part("query")->content).object(),
              QJsonObject({{"access_token", "admin-token"}, {"sandbox", true}}));
    ASSERT_TRUE(received.part("attachment"));
    EXPECT_EQ(received.part("attachment")->content, "PNG bytes");
    EXPECT_EQ(received.part("attachment")->filename, "image.png");
    EXPECT_TRUE(answers.finished[0].startsWith("Success with Answer : "));
    EXPECT_TRUE(answers.finished[0].contains("s1"));
    EXPECT_TRUE(answers.failures.isEmpty());
    uploader->stop();
}

TEST_F(AdminUploaderNetTest, WithoutATokenTheQueueIsToldAndNothingIsSent)
{
    AdminAnswers answers;
    auto uploader = TRServerHandler::make<TRAdminUploader>(pipeline->environment(), server.url("/sandbox/upload"),
                                                           QByteArray("x"), &answers);
    uploader->setQueueDeleg(&pipeline->manager());
    pipeline->manager().addHandlerToQueue(uploader);
    EXPECT_FALSE(uploader->isActive());
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    ASSERT_EQ(kit.notices.count("text"), 1);
    EXPECT_EQ(kit.notices.shown[0].text, "You are not authorized. Please enter");
    runEventsFor(200);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AdminUploaderNetTest, RetinaImagesAreSentAtTheirShownSizeWhenAsked)
{
    AdminAnswers answers;
    TRAdminUploader uploader(pipeline->environment(), server.url("/x"), QByteArray(), &answers);
    QImage retina(200, 100, QImage::Format_RGB32);
    retina.setDevicePixelRatio(2.0);
    kit.settings->advanced()->setShrinkRetina(true);
    EXPECT_EQ(uploader.repFromImageWithRetinaFix(retina).size(), QSize(100, 50));
    kit.settings->advanced()->setShrinkRetina(false);
    EXPECT_EQ(uploader.repFromImageWithRetinaFix(retina).size(), QSize(200, 100));
    QImage plain(200, 100, QImage::Format_RGB32);
    kit.settings->advanced()->setShrinkRetina(true);
    EXPECT_EQ(uploader.repFromImageWithRetinaFix(plain).size(), QSize(200, 100));
}

} // namespace
