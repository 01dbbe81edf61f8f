#include "upload/TRMultipartBody.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
QString multipartFile(const QString& name, const QByteArray& bytes)
{
    const QString path = tavrilen::test::useFreshHome() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}
} // namespace

TEST(MultipartBody, LaysOutValuesThenPartsThenFilesWithTheirHeaders)
{
    const QString path = multipartFile("shot 1.png", "PNGBYTES");
    TRMultipartBody body({{"query", "{\"a\": 1}"}}, {{"DATA", "attachment", "image/png", "image.png"}},
                         {{path, "file", "image/png"}});
    const auto built = body.build("BOUND");
    ASSERT_TRUE(built);
    EXPECT_EQ(*built, QByteArray("\r\n--BOUND\r\n"
                                 "Content-Disposition: form-data; name=\"query\"\r\n\r\n"
                                 "{\"a\": 1}"
                                 "\r\n--BOUND\r\n"
                                 "Content-Disposition: form-data; name=\"attachment\"; filename=\"image.png\"\r\n"
                                 "Content-Type: image/png\r\n\r\n"
                                 "DATA"
                                 "\r\n--BOUND\r\n"
                                 "Content-Disposition: form-data; name=\"file\"; filename=\"shot 1.png\"\r\n"
                                 "Content-Type: image/png\r\n\r\n"
                                 "PNGBYTES"
                                 "\r\n--BOUND--\r\n"));
}

TEST(MultipartBody, APartWithoutATypeStillEndsItsHeaders)
{
    TRMultipartBody body({}, {{"DATA", "preview", {}, {}}}, {});
    EXPECT_EQ(body.build("B").value(), QByteArray("\r\n--B\r\nContent-Disposition: form-data; name=\"preview\"\r\n\r\n"
                                                  "DATA\r\n--B--\r\n"));
}

TEST(MultipartBody, APartMayNameAnEmptyFile)
{
    TRMultipartBody body({}, {{"[\"t\"]", "tokens", "application/json", {}, false, true}}, {});
    EXPECT_EQ(body.build("B").value(),
              QByteArray("\r\n--B\r\nContent-Disposition: form-data; name=\"tokens\"; filename=\"\"\r\n"
                         "Content-Type: application/json\r\n\r\n[\"t\"]\r\n--B--\r\n"));
}

TEST(MultipartBody, EveryBodyHasANewBoundaryThatItsContentDoesNotHold)
{
    // The boundary the program once used for every request, inside the content.
    const QByteArray fixed = "-------------------------66819!810r38+91b465130l937390";
    TRMultipartBody body({{"query", "x"}}, {{"a\r\n--" + fixed + "\r\nb", "attachment", "text/plain", "a.txt"}}, {});
    const auto first = body.build();
    const auto second = body.build();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->boundary, second->boundary);
    EXPECT_NE(first->boundary, fixed);
    EXPECT_GE(first->boundary.size(), 40);
    EXPECT_EQ(first->body.count("--" + first->boundary), 3);
    EXPECT_EQ(TRMultipartBody::contentType(first->boundary), "multipart/form-data; boundary=" + first->boundary);

    // A boundary that the content happens to hold is not used.
    QList<QByteArray> offered{"inside", "outside"};
    TRMultipartBody holding({}, {{"xx--inside--xx", "attachment", "text/plain", "a.txt"}}, {});
    const auto built = holding.build([&offered] { return offered.takeFirst(); });
    ASSERT_TRUE(built);
    EXPECT_EQ(built->boundary, "outside");
    EXPECT_TRUE(built->body.contains("xx--inside--xx"));
}

TEST(MultipartBody, NamesCannotBreakTheirHeaderLine)
{
    const QString path = multipartFile("evil\r\nX-Injected: 1\".png", "P");
    TRMultipartBody body({{"a\"b\r\nc", "v"}}, {}, {{path, "file", "image/png\r\nX-Other: 2"}});
    const QByteArray built = body.build("B").value();
    EXPECT_TRUE(built.contains("name=\"abc\"\r\n")) << built.constData();
    EXPECT_TRUE(built.contains("filename=\"evilX-Injected 1.png\"\r\n")) << built.constData();
    EXPECT_TRUE(built.contains("Content-Type: image/pngX-Other: 2\r\n\r\nP")) << built.constData();
    EXPECT_EQ(built.count("\r\n"), 11); // only the layout's own line ends
}

TEST(MultipartBody, AFileThatCannotBeReadFailsTheBuild)
{
    TRMultipartBody body({}, {}, {{"/nonexistent/shot.png", "attachment", "image/png"}});
    TRError error;
    EXPECT_FALSE(body.build("B", &error));
    EXPECT_EQ(error.domain, TRMultipartBody::errorDomain);
    EXPECT_TRUE(error.description.contains("/nonexistent/shot.png"));
    EXPECT_FALSE(body.build(&error));
}
