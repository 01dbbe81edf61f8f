#include "upload/services/sftp/TRSFTPKnownHosts.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class SFTPKnownHostsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        tavrilen::test::useFreshHome();
        folder = tavrilen::test::freshHome() + "/settings";
        QDir().mkpath(folder);
        path = TRSFTPKnownHosts::fileIn(folder);
    }

    void write(const QByteArray& content) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QJsonObject recorded() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    QString folder;
    QString path;
};

TEST_F(SFTPKnownHostsTest, ANewHostJoinsTheOnesRecordedBefore)
{
    write(R"({"[old.example]:22": "SHA256:old"})");
    const TRSFTPKnownHosts hosts(path);
    EXPECT_TRUE(hosts.check("New.Example", 2222, "SHA256:new").accepted);
    EXPECT_EQ(recorded(), QJsonObject({{"[old.example]:22", "SHA256:old"}, {"[new.example]:2222", "SHA256:new"}}));
    const TRSFTPKnownHosts::Check changed = hosts.check("old.example", 22, "SHA256:other");
    EXPECT_FALSE(changed.accepted);
    EXPECT_EQ(changed.known, "SHA256:old");
}

// A damaged file used to be replaced by one holding only the new host: every key recorded
// before was forgotten, and the next connection to those servers trusted whatever key came.
TEST_P(SFTPKnownHostsTest, ADamagedFileIsKeptAsideNotOverwritten)
{
    const QByteArray damaged(GetParam());
    write(damaged);
    const TRSFTPKnownHosts hosts(path);
    EXPECT_EQ(hosts.known("old.example", 22), std::nullopt);
    EXPECT_TRUE(hosts.check("new.example", 22, "SHA256:new").accepted);
    EXPECT_EQ(recorded(), QJsonObject({{"[new.example]:22", "SHA256:new"}}));

    const QStringList aside = QDir(folder).entryList({"sftp_known_hosts.json.bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

INSTANTIATE_TEST_SUITE_P(Contents, SFTPKnownHostsTest,
                         ::testing::Values(R"({"[old.example]:22": "SHA256:old", )", R"(["[old.example]:22"])",
                                           "\"SHA256:old\"", "\xff\xfe{}"));

} // namespace
