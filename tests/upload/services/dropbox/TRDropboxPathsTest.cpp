// Dropbox names, paths and links: cleaning of titles, the upload folder and path, the folder
// browser's moves, the link forms, the header argument and the stored tokens, as tables.
#include "support/QtPrinters.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxPaths.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace dropbox_paths_test {

struct Case {
    QString in;
    QString out;
};

} // namespace dropbox_paths_test

using dropbox_paths_test::Case;

TEST(DropboxPaths, TitlesAreCleanedForDropbox)
{
    const QList<Case> cases = {
        {"Shot.png", "Shot.png"},
        {"a\\b/c:d*e\"f<g>h|i?j.png", "abcdefghij.png"},
        {"Снимок экрана 2024.png", "Снимок экрана 2024.png"},
        {"日本語のテキスト.jpg", "日本語のテキスト.jpg"},
        {"naïve café.gif", "naïve café.gif"},
        // Outside the basic plane: both surrogate units go.
        {"party 🎉.png", "party .png"},
        // Symbols are neither letters, punctuation nor space.
        {"a☃b№c$.png", "abc.png"},
        {"(draft), v2; final!.mp4", "(draft), v2; final!.mp4"},
        {"?:*", "Empty name"},
        {"", "Empty name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRDropboxPaths::cleanName(c.in), c.out) << c.in.toStdString();
}

TEST(DropboxPaths, UploadsGoToTheAccountsFolderOrTheDefaultOne)
{
    struct PathCase {
        std::optional<QString> directory;
        QString name;
        QString path;
    };
    const QList<PathCase> cases = {
        {std::nullopt, "Shot.png", "/Tavrilen/Shot.png"},
        {QString(), "Shot.png", "/Shot.png"},
        {"/", "Shot.png", "/Shot.png"},
        {"/Work/Photos", "Shot.png", "/Work/Photos/Shot.png"},
        {"/Work/Photos/", "Shot.png", "/Work/Photos/Shot.png"},
        {"//Work///Photos//", "a b.png", "/Work/Photos/a b.png"},
        {"Work", "Shot.png", "Work/Shot.png"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(TRDropboxPaths::uploadPath(TRDropboxPaths::uploadFolder(c.directory), c.name), c.path)
            << c.directory.value_or("(none)").toStdString();
}

TEST(DropboxPaths, TheFolderBrowserMovesAsTheUserClicks)
{
    struct Enter {
        std::optional<QString> browsing;
        QString directory;
        QString name;
        QString path;
    };
    const QList<Enter> entered = {
        {QString(), "", "Work", "/Work"},
        {"/Work", "", "Photos", "/Work/Photos"},
        {std::nullopt, "/Work", "Photos", "/Work/Photos"},
        {std::nullopt, "", "Work", "/Work"},
        {"/Work/", "", "Photos", "/Work/Photos"},
        {"/Work", "", "a//b", "/Work/a/b"},
    };
    for (const Enter& c : entered)
        EXPECT_EQ(TRDropboxPaths::enteredPath(c.browsing, c.directory, c.name), c.path) << c.name.toStdString();

    const QList<Case> back = {
        {"/Work/Photos", "/Work/"}, {"/Work/Photos/", "/Work/"}, {"/Work/", "/"}, {"/Work", "/"}, {"/", "/"}, {"", "/"},
    };
    for (const Case& c : back)
        EXPECT_EQ(TRDropboxPaths::backPath(c.in), c.out) << c.in.toStdString();

    const QList<Case> listed = {{"/", ""}, {"", ""}, {"/Work/", "/Work"}, {"//Work//Photos", "/Work/Photos"}};
    for (const Case& c : listed)
        EXPECT_EQ(TRDropboxPaths::listedPath(c.in), c.out) << c.in.toStdString();
}

TEST(DropboxPaths, LinksKeepTheirSlashesAndQueries)
{
    const QUrl web(QStringLiteral("https://www.dropbox.com"));
    const QUrl download(QStringLiteral("https://dl.dropboxusercontent.com"));
    const QList<Case> previews = {
        {"/tavrilen/shot.png", "https://www.dropbox.com/preview/tavrilen/shot.png"},
        {"/work/a b?c=d#e.png", "https://www.dropbox.com/preview/work/a%20b%3Fc%3Dd%23e.png"},
        {"/снимок.png", "https://www.dropbox.com/preview/%D1%81%D0%BD%D0%B8%D0%BC%D0%BE%D0%BA.png"},
        {"/50%.png", "https://www.dropbox.com/preview/50%25.png"},
    };
    for (const Case& c : previews)
        EXPECT_EQ(TRDropboxPaths::previewLink(web, c.in).toString(QUrl::FullyEncoded), c.out) << c.in.toStdString();

    const QList<Case> direct = {
        {"https://www.dropbox.com/s/abc123/shot.png?dl=0", "https://dl.dropboxusercontent.com/s/abc123/shot.png"},
        {"https://www.dropbox.com/scl/fi/x1y2/a%20b.png?rlkey=k3y&dl=0",
         "https://dl.dropboxusercontent.com/scl/fi/x1y2/a%20b.png?rlkey=k3y"},
        {"https://www.dropbox.com/scl/fi/x1y2/shot.png?dl=0&rlkey=k3y",
         "https://dl.dropboxusercontent.com/scl/fi/x1y2/shot.png?rlkey=k3y"},
        // Another host: left as it came.
        {"https://example.org/s/abc/shot.png?dl=0", "https://example.org/s/abc/shot.png?dl=0"},
    };
    for (const Case& c : direct)
        EXPECT_EQ(TRDropboxPaths::directLink(QUrl(c.in), web, download).toString(QUrl::FullyEncoded), c.out)
            << c.in.toStdString();
}

TEST(DropboxClientText, TheHeaderArgumentIsAsciiAndReadsBackTheSame)
{
    const QJsonObject argument{{"path", QStringLiteral("/Работа/日本 \"quoted\" ☃ 🎉.png")}, {"mode", "add"}};
    const QByteArray header = TRDropboxClient::headerArgument(argument);
    for (const char c : header)
        ASSERT_LT(uchar(c), 0x80) << header.toStdString();
    EXPECT_TRUE(header.contains("\\u0420")) << header.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(header).object(), argument);
}

TEST(DropboxClientText, StoredTokensReadBackAndOlderTokensStillWork)
{
    const TRDropboxClient::Tokens tokens{"sl.access", "refresh-1", 1893456000};
    const auto read = TRDropboxClient::readTokens(TRDropboxClient::storedTokens(tokens));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->access, tokens.access);
    EXPECT_EQ(read->refresh, tokens.refresh);
    EXPECT_EQ(read->expiresAt, tokens.expiresAt);

    const auto older = TRDropboxClient::readTokens("oldLongLivedToken123");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->access, "oldLongLivedToken123");
    EXPECT_TRUE(older->refresh.isEmpty());
    EXPECT_EQ(older->expiresAt, 0);

    // The address of a redirect is not a token.
    EXPECT_FALSE(TRDropboxClient::readTokens("db-abc://oauth2redirect?code=x&state=y"));
    EXPECT_FALSE(TRDropboxClient::readTokens(""));
}

} // namespace tavrilen::test
