// The signed-in user's picture, from an address the maker's service names: fetched over https
// only, cut off past its byte limit, and refused when it is too large a picture to decode.
#include "UploadTestKit.h"
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "upload/TRAvatarFetch.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray png(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

struct AvatarFetchTest : ::testing::Test {
    tavrilen::test::UploadTestKit kit;
    tavrilen::test::HttpsFake server;
    TRAvatarFetch fetch{kit.network};
    QImage picture;
    QString error;
    bool done = false;

    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        kit.pointAt({});
    }
    void run(const QUrl& address)
    {
        done = false;
        fetch.fetch(address, [this](const QImage& p, const QString& e) {
            picture = p;
            error = e;
            done = true;
        });
        ASSERT_TRUE(tavrilen::test::waitUntil([this] { return done; }, 10000));
    }
};

TEST_F(AvatarFetchTest, APictureServedOverHttpsIsShown)
{
    server.on("GET", "/me.png", [](const auto&) {
        tavrilen::test::HttpsFakeReply reply;
        reply.body = png(QSize(120, 90), Qt::darkMagenta);
        reply.contentType = "image/png";
        return reply;
    });
    run(server.url("/me.png"));
    ASSERT_FALSE(picture.isNull()) << error.toStdString();
    EXPECT_EQ(picture.size(), QSize(120, 90));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::darkMagenta));
}

TEST_F(AvatarFetchTest, AddressesThatAreNotHttpsAreNeverFetched)
{
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1/me.png").arg(server.port()),
                                   QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/me.png"),
                                   QStringLiteral("https:///nohost.png"), QStringLiteral("me.png")}) {
        server.clearRequests();
        run(QUrl(address));
        EXPECT_TRUE(picture.isNull()) << address.toStdString();
        EXPECT_TRUE(error.contains("https")) << address.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(server.requestCount(), 0) << address.toStdString();
    }
}

TEST_F(AvatarFetchTest, ARepliesPastTheByteLimitOrTooLargeAPictureAreRefused)
{
    // Announced too long, and sent without a length.
    for (const bool chunked : {false, true}) {
        server.on("GET", "/huge.png", [chunked](const auto&) {
            tavrilen::test::HttpsFakeReply reply;
            reply.body = QByteArray(TRAvatarFetch::maxBytes + 4096, 'x');
            reply.contentType = "image/png";
            reply.chunked = chunked;
            return reply;
        });
        run(server.url("/huge.png"));
        EXPECT_TRUE(picture.isNull());
        EXPECT_TRUE(error.contains("larger than")) << error.toStdString();
    }
    // Small in bytes, enormous once decoded.
    server.on("GET", "/wide.png", [](const auto&) {
        tavrilen::test::HttpsFakeReply reply;
        reply.body = png(QSize(TRAvatarFetch::maxSide + 1, 4), Qt::white);
        reply.contentType = "image/png";
        return reply;
    });
    run(server.url("/wide.png"));
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
}

} // namespace
