// CloudApp against its fake: the three stages with the storage form ("${filename}", fields,
// file part), the link forms, digest answers only to the API host over HTTPS and at most three
// times, the account check of the settings page, the allowance fallback to the maker's cloud
// (the new upload keeps the item whole), and failures that end the upload with a message.
#include "foundation/TRStrings.h"
#include "support/EventWaits.h"
#include "support/FakeCloudApp.h"
#include "support/QtPrinters.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadPipeline.h"
#include "upload/UploadTestKit.h"
#include "upload/services/cloudapp/TRCloudAppAuth.h"
#include "upload/services/cloudapp/TRCloudAppService.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace cloudapp_net_test {

QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class CloudAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt(cloud.endpoints());
        kit.settings->setAfterUploadOpenBrowser(false);
        kit.settings->setAfterUploadCopyLink(1);
        kit.settings->setShortLinks(false);
        pipeline = kit.makePipeline();
        TRCloudAppService::registerIn(
            *pipeline, {[this](std::function<void(bool)> answer) {
                            ++asked;
                            answer(answerOK);
                        },
                        [this](const std::shared_ptr<TRUploadObject>& object) {
                            handedOver = object;
                            // As the maker's queue stamps the item it takes.
                            object->setService(0);
                            return true;
                        }});
    }
    void TearDown() override
    {
        EXPECT_EQ(cloud.problems(), QStringList());
        kit.settings->flushSettings();
        EXPECT_FALSE(kit.logText().contains(password.toUtf8())) << "the password reached the logs or settings";
    }
    void signIn(const QString& typed = QStringLiteral("ada.lovelace@example.com"), const QString& pass = {})
    {
        auto account = kit.settings->accounts()->cloudApp();
        account->setIsNull(false);
        account->setUserName(typed);
        account->setPassword(pass.isEmpty() ? password : pass);
    }
    std::shared_ptr<TRUploadObject> upload(const QString& name, const QByteArray& bytes, int timeoutMs = 20000)
    {
        auto object = TRUploadObject::initWithFilepath(kit.writeFile(name, bytes), kit.objects);
        EXPECT_TRUE(object);
        if (!object)
            return object;
        if (kit.settings->accounts()->cloudApp()->isNull()) {
            // The queue offers no signed-out service; the handler meets it when the account
            // went after the item was queued.
            auto handler = pipeline->factory().handlerForService(9, object);
            handler->setQueueDeleg(&pipeline->manager());
            pipeline->manager().addHandlerToQueue(handler);
        } else {
            EXPECT_TRUE(pipeline->manager().uploadObject(object, 9));
        }
        EXPECT_TRUE(waitUntil([&] { return pipeline->manager().getQueue().empty(); }, timeoutMs)) << "the upload hangs";
        runEventsFor(1200);
        return object;
    }
    QString shownText() const
    {
        QStringList texts;
        for (const auto& shown : kit.notices.shown)
            texts << shown.text;
        return texts.join('\n');
    }

    const QString password = QStringLiteral("correct horse battery");
    HttpsFake server;
    FakeCloudApp cloud{server};
    UploadTestKit kit;
    std::unique_ptr<TRUploadPipeline> pipeline;
    int asked = 0;
    bool answerOK = true;
    std::shared_ptr<TRUploadObject> handedOver;
};

TEST_F(CloudAppTest, AnUploadLandsUnderItsTransliteratedNameAndItsLinkIsDelivered)
{
    signIn();
    struct Case {
        QString file;
        bool withoutKey;
        bool schemeless;
        int action;
        QString key;
    };
    const QList<Case> cases{
        {"Кошка на окне.png", false, false, 1, "items/qL1k/Koshka_na_okne.png"},
        {"plain.png", true, true, 1, ""},
        {"Привет мир.png", false, true, 2, "items/qL1k/Privet_mir.png"},
    };
    const QByteArray bytes = pngBytes();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        cloud.setFormWithoutKey(c.withoutKey);
        cloud.setSchemelessLinks(c.schemeless);
        kit.settings->setAfterUploadCopyLink(c.action);
        upload(c.file, bytes);
        const auto items = cloud.items();
        ASSERT_EQ(items.size(), n + 1);
        const auto item = items.last();
        EXPECT_EQ(item.content, bytes);
        EXPECT_EQ(item.contentType, "image/png");
        EXPECT_EQ(item.key, c.key);
        EXPECT_EQ(item.fields.contains("key"), !c.withoutKey);
        EXPECT_EQ(item.fields.value("acl"), "public-read");
        QString link = cloud.linkOf(c.withoutKey ? QStringLiteral("items/nokey/%1").arg(n + 1) : c.key);
        ASSERT_FALSE(link.isEmpty());
        if (link.startsWith("//"))
            link.prepend("https:");
        if (c.action == 2)
            link += "/" + c.key.section('/', -1);
        ASSERT_EQ(kit.copied.size(), n + 1) << shownText().toStdString() << kit.logText().right(1500).toStdString();
        EXPECT_EQ(kit.copied.last(), link);
        EXPECT_TRUE(kit.copied.last().startsWith("https://cl.test/"));
        ++n;
    }
    EXPECT_EQ(kit.historyLines().size(), 3);
}

TEST_F(CloudAppTest, AWrongPasswordIsAnsweredThreeTimesThenTheAccountIsSignedOut)
{
    signIn(QStringLiteral("ada.lovelace@example.com"), QStringLiteral("wrong password"));
    upload("shot.png", pngBytes());
    EXPECT_EQ(cloud.digestAnswers(), 3);
    EXPECT_EQ(cloud.acceptedAnswers(), 0);
    EXPECT_TRUE(cloud.items().isEmpty());
    EXPECT_TRUE(kit.settings->accounts()->cloudApp()->isNull());
    EXPECT_FALSE(kit.settings->accounts()->cloudApp()->password().has_value());
    EXPECT_TRUE(shownText().contains(TRStrings::text("SettingsWindow", "TRConnectionWrongCredentials")))
        << shownText().toStdString();
}

TEST_F(CloudAppTest, SignedOutNothingIsAnsweredAndTheUserIsTold)
{
    upload("shot.png", pngBytes());
    EXPECT_EQ(cloud.digestAnswers(), 0);
    EXPECT_TRUE(cloud.items().isEmpty());
    EXPECT_TRUE(shownText().contains(TRStrings::text("SettingsWindow", "TRConnectionWrongCredentials")));
}

TEST_F(CloudAppTest, ACheckAddressChosenByTheStorageGetsNoCredentials)
{
    // Another host that asks for the password, as a hostile redirect would.
    HttpsFake other;
    FakeCloudApp elsewhere(other);
    elsewhere.setAccount(QStringLiteral("Ada.Lovelace@Example.com"), password);
    cloud.setStorageRedirect(other.url("/items/s3"));
    signIn();
    upload("shot.png", pngBytes());
    EXPECT_EQ(elsewhere.digestAnswers(), 0) << "the password went to an address CloudApp's storage chose";
    EXPECT_EQ(cloud.items().size(), 1);
    EXPECT_TRUE(kit.copied.isEmpty());
    EXPECT_FALSE(shownText().isEmpty());
    EXPECT_FALSE(kit.settings->accounts()->cloudApp()->isNull()) << "the account is not at fault";
    // It was asked for the item, and answered only with its challenge.
    EXPECT_EQ(elsewhere.problems().size(), 0);
}

TEST_F(CloudAppTest, ALostConnectionEndsTheUploadWithAMessage)
{
    // A port that takes the connection and closes it at once.
    QTcpServer closing;
    ASSERT_TRUE(closing.listen(QHostAddress::LocalHost));
    QObject::connect(&closing, &QTcpServer::newConnection, &closing, [&] {
        while (QTcpSocket* socket = closing.nextPendingConnection())
            socket->abort();
    });
    kit.pointAt({{QStringLiteral("cloudapp.api"), QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closing.serverPort()))}});
    pipeline = kit.makePipeline();
    TRCloudAppService::registerIn(*pipeline, {});
    signIn();
    upload("shot.png", pngBytes());
    EXPECT_FALSE(shownText().isEmpty());
    EXPECT_TRUE(kit.logText().contains("CloudApp Upload"));
}

TEST_F(CloudAppTest, WithTheAllowanceUsedUpTheUserMaySendTheItemToTheMakersCloudWhole)
{
    signIn();
    cloud.setAllowanceUsedUp(true);
    auto object = upload("shot.png", pngBytes());
    ASSERT_TRUE(object);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(handedOver, object);
    // This upload has ended and been released: the item still belongs to the maker's upload.
    EXPECT_EQ(object->service(), 0);
    EXPECT_TRUE(object->previewData().has_value()) << "the ended upload took the item's data away";
    EXPECT_TRUE(cloud.items().isEmpty());

    // Cancel: nothing goes anywhere, and the upload still ends.
    answerOK = false;
    handedOver.reset();
    upload("other.png", pngBytes());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(handedOver);
}

TEST_F(CloudAppTest, TheAccountCheckTakesCloudAppsSpellingOrFailsAfterThreeAnswers)
{
    struct Case {
        QString password;
        bool succeeds;
        int answers;
        QString userName;
    };
    const QList<Case> cases{{password, true, 1, "Ada.Lovelace@Example.com"},
                            {"wrong", false, 3, "ada.lovelace@example.com"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        const int before = cloud.digestAnswers();
        signIn(QStringLiteral("ada.lovelace@example.com"), c.password);
        std::optional<bool> result;
        TRCloudAppAuth auth(kit.environment, [&] { result = true; }, [&] { result = false; });
        auth.start();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
        EXPECT_EQ(*result, c.succeeds);
        EXPECT_EQ(cloud.digestAnswers() - before, c.answers);
        EXPECT_EQ(kit.settings->accounts()->cloudApp()->userName(), c.userName);
    }
}

} // namespace cloudapp_net_test

} // namespace tavrilen::test
