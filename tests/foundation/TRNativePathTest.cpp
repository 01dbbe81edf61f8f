#include "foundation/TRFolders.h"
#include "foundation/TRNativePath.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A file whose name holds the bytes given, made without going through text.
bool nativeWrite(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return written;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(NativePath, ANameThatIsNotUtf8IsReachedThroughALinkToItsVeryBytes)
{
    const QByteArray home = QFile::encodeName(tavrilen::test::useFreshHome());
    const QByteArray folder = home + "/\xC3\xA9t\xE9";  // a folder whose name is Latin-1, not UTF-8
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray raw = folder + "/\xFF\xFEshot.png";
    ASSERT_TRUE(nativeWrite(raw, "picture bytes"));
    // Qt's own decoding loses the bytes: the file cannot be found by that name.
    ASSERT_FALSE(QFile::exists(QFile::decodeName(raw)));

    const QString path = TRNativePath::fromNative(raw);
    EXPECT_TRUE(TRNativePath::isUtf8(path.toUtf8()));
    EXPECT_EQ(readAll(path), "picture bytes");
    EXPECT_TRUE(path.startsWith(TRFolders::handedOutDir() + "/")) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), QFile::decodeName("\xFF\xFEshot.png"));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), QFile::decodeName(raw));

    // Relative to the working folder, as a start's argument.
    const QString before = QDir::currentPath();
    ASSERT_EQ(::chdir(folder.constData()), 0);
    EXPECT_EQ(readAll(TRNativePath::fromNative("\xFF\xFEshot.png")), "picture bytes");
    ASSERT_TRUE(QDir::setCurrent(before));

    // A file:// URL keeps the bytes in its percent-encoding.
    const QUrl url = QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"));
    EXPECT_EQ(readAll(TRNativePath::localFile(url)), "picture bytes");
}

TEST(NativePath, Utf8NamesAndNamesOfNothingAreDecodedAsBefore)
{
    const QString home = tavrilen::test::useFreshHome();
    const QString named = home + "/Снимок экрана.png";
    ASSERT_TRUE(nativeWrite(QFile::encodeName(named), "x"));
    EXPECT_EQ(TRNativePath::fromNative(QFile::encodeName(named)), named);
    EXPECT_EQ(TRNativePath::localFile(QUrl::fromLocalFile(named)), named);
    // Nothing on disk: the name as Qt shows it (the message then says there is no such file).
    const QByteArray missing = QFile::encodeName(home) + "/\xFFmissing.png";
    EXPECT_EQ(TRNativePath::fromNative(missing), QFile::decodeName(missing));
    EXPECT_FALSE(QFileInfo::exists(TRFolders::handedOutDir())) << "no link was made for it";
    EXPECT_EQ(TRNativePath::localFile(QUrl("https://example.test/a.png")), QString());
    EXPECT_EQ(TRNativePath::fromNative(QByteArray()), QString());
}

} // namespace
