#include "upload/TRURLHandler.h"

#include "UploadTestKit.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRLastUpload.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavrilen::test;

namespace {

class URLHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit.endpoints.setUrl(TREndpoints::makerSite, QUrl("https://tavrilen.test"));
        kit.settings->setShortLinks(false);
        kit.settings->setAfterUploadOpenBrowser(true);
        kit.settings->setAfterUploadCopyLink(1);
    }
    std::shared_ptr<TRLastUpload> item(int type = TRLastUpload::Image)
    {
        auto record = std::make_shared<TRLastUpload>();
        record->setTitle("shot.png");
        record->setType(type);
        record->setTime(1700000000);
        record->setPreviewSource(QStringLiteral("Tavrilen"));
        return record;
    }

    ManualScheduler clock;
    UploadTestKit kit{nullptr, &clock};
    TRLastImagesInfo history{kit.environment.thumbsDir, *kit.log};
    QStringList shortened;
    std::function<void(const QString&, TRURLHandler::ShortenSuccess, TRURLHandler::ShortenFailure)> shortener
        = [this](const QString& link, TRURLHandler::ShortenSuccess success, TRURLHandler::ShortenFailure) {
              shortened << link;
              success(link, "https://tvrln.test/s1");
          };
    TRURLHandler links{kit.environment, history,
                       [this](const QString& link, auto success, auto error) { shortener(link, success, error); }};
    QStringList finished;
    TRURLHandler::Done done = [this](const QString& link) { finished << link; };
};

TEST_F(URLHandlerTest, HalfASecondLaterTheLinkIsRecordedCopiedAndOpened)
{
    links.handleURL("https://tavrilen.test/file/f1", item(), done);
    clock.advance(499ms);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(kit.historyLines().isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(finished, QStringList{"https://tavrilen.test/file/f1"});
    ASSERT_EQ(kit.historyLines().size(), 1);
    EXPECT_TRUE(kit.historyLines()[0].contains("::::https://tavrilen.test/file/f1::::image::::Tavrilen"));
    EXPECT_EQ(kit.copied, QStringList{"https://tavrilen.test/file/f1"});
    EXPECT_EQ(kit.workspace.opened, QList<QUrl>{QUrl("https://tavrilen.test/file/f1")});
    EXPECT_EQ(kit.notices.count("success"), 0);
    EXPECT_EQ(kit.notices.hides, 1);
    EXPECT_TRUE(shortened.isEmpty());
}

TEST_F(URLHandlerTest, TheCopySettingDecidesWhetherTheLinkIsCopied)
{
    for (int setting : {0, 1, 2, 3}) {
        SCOPED_TRACE(setting);
        kit.copied.clear();
        kit.settings->setAfterUploadCopyLink(std::uint8_t(setting));
        links.handleURL("https://tavrilen.test/file/c", nullptr, done);
        clock.advance(500ms);
        EXPECT_EQ(kit.copied.size(), setting == 1 || setting == 2 ? 1 : 0);
    }
    EXPECT_TRUE(kit.historyLines().isEmpty()); // no record, no line
    EXPECT_EQ(finished.size(), 4);
}

TEST_F(URLHandlerTest, WithoutTheBrowserTheNotificationSaysWhatWasUploaded)
{
    kit.settings->setAfterUploadOpenBrowser(false);
    links.handleURL("https://tavrilen.test/file/f1", item(TRLastUpload::File), done);
    links.handleURL("https://tavrilen.test/direct/f2", item(TRLastUpload::Image), done);
    clock.advance(500ms);
    EXPECT_TRUE(kit.workspace.opened.isEmpty());
    ASSERT_EQ(kit.notices.count("success"), 2);
    EXPECT_EQ(kit.notices.shown[0].title, "File uploaded");
    EXPECT_EQ(kit.notices.shown[0].link, QUrl("https://tavrilen.test/file/f1"));
    EXPECT_EQ(kit.notices.shown[1].title, "Image uploaded");
}

TEST_F(URLHandlerTest, OnlyWebLinksAreOpened)
{
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "https:///nohost"}) {
        SCOPED_TRACE(link);
        kit.notices.shown.clear();
        links.handleURL(link, item(), done);
        clock.advance(500ms);
        EXPECT_TRUE(kit.workspace.opened.isEmpty());
        ASSERT_EQ(kit.notices.count("success"), 1);
        EXPECT_TRUE(kit.notices.shown[0].link.isEmpty());
    }
    EXPECT_EQ(finished.size(), 4);
    EXPECT_EQ(kit.historyLines().size(), 4); // the upload happened: it is recorded all the same
}

TEST_F(URLHandlerTest, ShortLinksReplaceTheLongOneAndAFailureKeepsIt)
{
    kit.settings->setShortLinks(true);
    links.handleURL("https://tavrilen.test/file/f1", item(), done);
    clock.advance(500ms);
    EXPECT_EQ(shortened, QStringList{"https://tavrilen.test/file/f1"});
    EXPECT_EQ(finished, QStringList{"https://tvrln.test/s1"});
    EXPECT_EQ(kit.copied, QStringList{"https://tvrln.test/s1"});
    EXPECT_TRUE(kit.historyLines().value(0).contains("::::https://tvrln.test/s1::::"));

    shortener = [](const QString& link, auto, TRURLHandler::ShortenFailure error) {
        error(link, TRError{"test", 1, "no", {}});
    };
    links.handleURL("https://tavrilen.test/file/f2", item(), done);
    clock.advance(500ms);
    EXPECT_EQ(finished.last(), "https://tavrilen.test/file/f2");

    // Links to storage on the short-link service's own domain are not shortened.
    kit.endpoints.setUrl(TREndpoints::shortLinks, QUrl("https://tvrln.test"));
    kit.settings->accounts()->s3()->setBaseURL(QStringLiteral("https://Files.TVRLN.test/bucket"));
    shortened.clear();
    links.handleURL("https://files.tvrln.test/bucket/x.png", item(), done);
    clock.advance(500ms);
    EXPECT_TRUE(shortened.isEmpty());
    EXPECT_EQ(finished.last(), "https://files.tvrln.test/bucket/x.png");
}

TEST_F(URLHandlerTest, SharingRecordsCopiesAndHandsTheLinkToTheSharePage)
{
    links.shareURL("https://tavrilen.test/file/f1", TRURLHandler::Email, item(), done);
    ASSERT_EQ(kit.workspace.opened.size(), 1);
    const QUrl mail = kit.workspace.opened[0];
    EXPECT_EQ(mail.scheme(), "mailto");
    const QString body = QUrlQuery(mail).queryItemValue("body", QUrl::FullyDecoded);
    EXPECT_EQ(body, "\n\nMade with Tavrilen.\nhttps://tavrilen.test/welcome\nhttps://tavrilen.test/file/f1");
    EXPECT_EQ(kit.historyLines().size(), 1);
    EXPECT_EQ(kit.copied.size(), 1);

    links.shareURL("https://tavrilen.test/file/f2", TRURLHandler::Twitter, item(), done);
    ASSERT_EQ(kit.workspace.opened.size(), 2);
    EXPECT_EQ(kit.workspace.opened[1].host(), "twitter.com");
    EXPECT_EQ(QUrlQuery(kit.workspace.opened[1]).queryItemValue("url", QUrl::FullyDecoded),
              "https://tavrilen.test/file/f2");

    links.shareURL("https://tavrilen.test/file/f3", 4, item(), done);
    EXPECT_EQ(kit.workspace.opened.size(), 2);
    EXPECT_EQ(kit.historyLines().size(), 3);
    EXPECT_EQ(kit.copied.size(), 3);
    EXPECT_EQ(finished.size(), 3);
    EXPECT_EQ(kit.notices.count("success"), 0);
}

TEST_F(URLHandlerTest, ALinkStepThatHasNotBegunGoesWithItsHandler)
{
    {
        TRURLHandler gone(kit.environment, history, {});
        gone.handleURL("https://tavrilen.test/file/f1", item(), done);
    }
    EXPECT_EQ(clock.pendingCount(), 0u);
    clock.advance(1s);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(kit.historyLines().isEmpty());
}

TEST(URLHandler, LinksThatAreNotValidAddressesAreEscaped)
{
    EXPECT_EQ(TRURLHandler::urlForLink("https://www.dropbox.com/preview/My Shots/a b.png").toString(QUrl::FullyEncoded),
              "https://www.dropbox.com/preview/My%20Shots%2Fa%20b.png");
    EXPECT_TRUE(TRURLHandler::urlForLink("https://x.test/a b").isValid());
    EXPECT_TRUE(TRURLHandler::isWebLink(QUrl("http://x.test/")));
    EXPECT_FALSE(TRURLHandler::isWebLink(QUrl("ftp://x.test/")));
}

} // namespace
