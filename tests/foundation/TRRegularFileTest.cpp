#include "foundation/TRRegularFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace regular_file_test {

using Problem = TRRegularFile::Problem;

TEST(RegularFile, OnlyARegularFileIsOpenedAndNothingElseIsWaitedFor)
{
    const QString home = tavrilen::test::useFreshHome();
    {
        QFile file(home + "/plain.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("words");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(home + "/pipe").constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(home + "/folder"));
    ASSERT_TRUE(QFile::link(home + "/plain.txt", home + "/link"));
    ASSERT_TRUE(QFile::link(home + "/pipe", home + "/link-to-pipe"));
    const struct {
        QString path;
        Problem problem;
    } cases[] = {
        {home + "/plain.txt", Problem::None},
        {home + "/link", Problem::None},
        {home + "/pipe", Problem::NotRegular},
        {home + "/link-to-pipe", Problem::NotRegular},
        {home + "/folder", Problem::NotRegular},
        {"/dev/zero", Problem::NotRegular},
        {home + "/missing", Problem::Missing},
        {home + "/plain.txt/inside", Problem::Missing},
        {QString(), Problem::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Problem problem = Problem::Unreadable;
        const auto file = TRRegularFile::open(c.path, &problem);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(file != nullptr, c.problem == Problem::None);
        EXPECT_EQ(TRRegularFile::check(c.path), c.problem);
        if (file) {
            EXPECT_EQ(file->readAll(), "words");
        }
    }
}

} // namespace regular_file_test
