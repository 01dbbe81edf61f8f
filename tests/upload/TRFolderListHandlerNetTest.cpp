// The folders of the maker's cloud, against its HTTPS fake.
#include "MakerApiFixture.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRFolderListDelegate.h"
#include "upload/TRFolderListHandler.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

struct FolderRequester : TRFolderListDelegate {
    QList<QJsonArray> lists;
    void foldersLoaded(const QJsonArray& folders) override { lists << folders; }
};

class FolderListNetTest : public MakerApiFixture { };

TEST_F(FolderListNetTest, FoldersWithoutATitleAreUnsorted)
{
    FolderRequester requester;
    pipeline->manager().loadFolderList(&requester);
    ASSERT_TRUE(waitUntil([&] { return !requester.lists.isEmpty(); }));
    ASSERT_EQ(requester.lists.size(), 1);
    const QJsonArray folders = requester.lists[0];
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0].toObject().value("title").toString(), "Work");
    EXPECT_EQ(folders[1].toObject().value("title").toString(), "Unsorted");
    EXPECT_EQ(folders[1].toObject().value("id").toString(), "d2");
    EXPECT_EQ(pipeline->manager().foldersHandler().folderList(), folders);
    EXPECT_EQ(server.requests().last().params.value("query").contains(token), true);
}

TEST_F(FolderListNetTest, SignedOutTheListIsEmptyAtOnceAndNothingIsSent)
{
    kit.settings->accounts()->tavrilen()->clearAccount();
    FolderRequester requester;
    pipeline->manager().loadFolderList(&requester);
    ASSERT_EQ(requester.lists.size(), 1);
    EXPECT_TRUE(requester.lists[0].isEmpty());
    runEventsFor(200);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(FolderListNetTest, OnlyTheLatestRequesterIsAnswered)
{
    api.setFolderReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{\"result\": true, \"folders\": [{\"id\": \"d9\", \"title\": \"Late\"}]}");
        reply.delayMs = 300;
        return reply;
    });
    FolderRequester first, second;
    pipeline->manager().loadFolderList(&first);
    pipeline->manager().loadFolderList(&second);
    ASSERT_TRUE(waitUntil([&] { return !second.lists.isEmpty(); }));
    runEventsFor(500);
    EXPECT_TRUE(first.lists.isEmpty());
    EXPECT_EQ(second.lists.size(), 1);
}

TEST_F(FolderListNetTest, AnUnreadableReplyGivesAnEmptyListAndKeepsTheLastOne)
{
    FolderRequester requester;
    pipeline->manager().loadFolderList(&requester);
    ASSERT_TRUE(waitUntil([&] { return requester.lists.size() == 1; }));
    api.setFolderReply([](const HttpsFakeRequest&) { return HttpsFakeReply::json("<html>", 500); });
    pipeline->manager().loadFolderList(&requester);
    ASSERT_TRUE(waitUntil([&] { return requester.lists.size() == 2; }));
    EXPECT_TRUE(requester.lists[1].isEmpty());
    EXPECT_EQ(pipeline->manager().foldersHandler().folderList().size(), 2);
}

} // namespace
