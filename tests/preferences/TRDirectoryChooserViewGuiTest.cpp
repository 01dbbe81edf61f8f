// The remote folder chooser: locked until edit, browsing by the table, back and refresh, and
// save handing the folder shown to its page; listings answer late or fail as a service's do.
#include "UserInput.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRRemoteFolderLister.h"
#include "support/EventWaits.h"
#include "upload/TRProgressJobs.h"
#include "upload/TRProgressTracker.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;

// A service's folders held in memory; answers come when the test releases them.
class TreeLister : public TRRemoteFolderLister {
public:
    std::map<QString, QStringList> tree{{"/", {"Photos", "Work"}}, {"/Work", {"Shots", "Old"}}, {"/Work/Shots", {}}};
    QStringList asked;
    // What the chooser said the user opened: parent, row, child.
    QStringList entered;
    std::vector<std::pair<QString, Reply>> waiting;

    void willEnter(const QString& parent, int row, const QString& child) override
    {
        entered << QStringLiteral("%1 %2 %3").arg(parent).arg(row).arg(child);
    }
    void listFolders(const QString& path, Reply reply) override
    {
        asked << path;
        waiting.emplace_back(path, std::move(reply));
    }
    void answerAll()
    {
        auto replies = std::move(waiting);
        waiting.clear();
        for (auto& [path, reply] : replies) {
            const auto found = tree.find(path);
            if (found == tree.end())
                reply({}, QStringLiteral("No folder %1").arg(path));
            else
                reply(found->second, {});
        }
    }
};

struct DirectoryChooserTest : ::testing::Test {
    TreeLister lister;
    QStringList saved;
    TRDirectoryChooserView view{"Google Drive", {lister, [this](const QString& path) { saved << path; }, false}};

    void SetUp() override
    {
        view.resize(374, 300);
        view.show();
        ASSERT_TRUE(tavrilen::test::input::exposed(view));
        view.setPath("/");
        lister.answerAll();
    }
    // Answers the listings once the user's action has asked for one (input may lag under load).
    bool answerWhenAsked()
    {
        const bool asked = waitUntil([this] { return !lister.waiting.empty(); });
        lister.answerAll();
        return asked;
    }
    void doubleClick(const QString& name)
    {
        const auto items = view.tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QRect rect = view.tableView()->visualItemRect(items[0]);
        ASSERT_TRUE(tavrilen::test::input::click(*view.tableView()->viewport(), rect.center(), 2));
    }
};

TEST_F(DirectoryChooserTest, ViewModeLocksThePathBarAndVeilsTheTable)
{
    EXPECT_EQ(view.folders(), (QStringList{"Photos", "Work"}));
    EXPECT_FALSE(view.isEditing());
    EXPECT_TRUE(view.overlayView()->isVisible());
    EXPECT_EQ(view.overlayView()->geometry(), view.tableView()->geometry());
    EXPECT_FALSE(view.tableView()->isEnabled());
    EXPECT_FALSE(view.refreshButton()->isEnabled());
    EXPECT_FALSE(view.backButton()->isEnabled());
    EXPECT_TRUE(view.pathField()->isReadOnly());
    // A double click on the veiled table goes nowhere.
    doubleClick("Work");
    EXPECT_EQ(view.path(), "/");
    EXPECT_EQ(lister.asked, QStringList{"/"});
}

TEST_F(DirectoryChooserTest, EditingBrowsesDownAndBackAndSaveKeepsTheFolderShown)
{
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    ASSERT_TRUE(waitUntil([this] { return view.isEditing(); }));
    EXPECT_FALSE(view.overlayView()->isVisible());
    EXPECT_TRUE(view.tableView()->isEnabled());
    EXPECT_FALSE(view.backButton()->isEnabled()) << "no way up from the root";
    doubleClick("Work");
    ASSERT_TRUE(waitUntil([this] { return view.path() == "/Work"; })) << view.path().toStdString();
    EXPECT_EQ(view.pathField()->text(), "/Work");
    // While the listing runs, the bar and the table wait.
    EXPECT_TRUE(view.isListing());
    EXPECT_FALSE(view.tableView()->isEnabled());
    EXPECT_FALSE(view.refreshButton()->isEnabled());
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.folders(), (QStringList{"Shots", "Old"}));
    EXPECT_TRUE(view.backButton()->isEnabled());
    doubleClick("Shots");
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.folders(), QStringList());
    ASSERT_TRUE(tavrilen::test::input::click(*view.backButton()));
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.path(), "/Work");
    // Refresh lists the same folder again and sees what changed meanwhile.
    lister.tree["/Work"] << "New";
    ASSERT_TRUE(tavrilen::test::input::click(*view.refreshButton()));
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.folders(), (QStringList{"Shots", "Old", "New"}));
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    EXPECT_TRUE(waitUntil([this] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved, QStringList{"/Work"});
    EXPECT_FALSE(view.isEditing());
    EXPECT_TRUE(view.overlayView()->isVisible());
    EXPECT_EQ(lister.asked, (QStringList{"/", "/Work", "/Work/Shots", "/Work", "/Work"}));
}

TEST_F(DirectoryChooserTest, ATypedPathIsListedAndAFailedListingSaysWhy)
{
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    ASSERT_TRUE(waitUntil([this] { return view.isEditing(); }));
    ASSERT_TRUE(tavrilen::test::input::click(*view.pathField(), QPoint(5, 5), 3));
    ASSERT_TRUE(tavrilen::test::input::key("ctrl+a"));
    ASSERT_TRUE(tavrilen::test::input::type("Missing"));
    ASSERT_TRUE(tavrilen::test::input::key("Return"));
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.path(), "/Missing");
    EXPECT_EQ(view.error(), "No folder /Missing");
    EXPECT_EQ(view.folders(), QStringList());
}

TEST_F(DirectoryChooserTest, AnAnswerToAListingThatWasReplacedIsDropped)
{
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    doubleClick("Work");
    ASSERT_EQ(lister.waiting.size(), 1u);
    auto stale = std::move(lister.waiting.front().second);
    lister.waiting.clear();
    view.setPath("/");
    lister.answerAll();
    stale({"Shots", "Old"}, {});
    EXPECT_EQ(view.path(), "/");
    EXPECT_EQ(view.folders(), (QStringList{"Photos", "Work"}));
}

TEST_F(DirectoryChooserTest, OneClickOpensTheRowsFolderANamelessOneShowsFolderNameAndRowsHaveTheirPicture)
{
    lister.tree["/Work"] = QStringList{"Shots", ""};
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    ASSERT_TRUE(waitUntil([this] { return view.isEditing(); }));
    const auto items = view.tableView()->findItems("Work", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0]->icon().isNull());
    ASSERT_TRUE(tavrilen::test::input::click(*view.tableView()->viewport(),
                                             view.tableView()->visualItemRect(items[0]).center()));
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.path(), "/Work");
    EXPECT_EQ(lister.entered, QStringList{"/ 1 /Work"});
    EXPECT_EQ(view.folders(), (QStringList{"Shots", ""}));
    ASSERT_EQ(view.tableView()->count(), 2);
    EXPECT_EQ(view.tableView()->item(1)->text(), "Folder name");
    EXPECT_EQ(view.tableView()->visualItemRect(view.tableView()->item(0)).height(), 32);
}

TEST_F(DirectoryChooserTest, SaveKeepsThePathTheFieldShowsOnceItListsAndNothingWhenItDoesNot)
{
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    ASSERT_TRUE(waitUntil([this] { return view.isEditing(); }));
    // Typed, then Save without Return.
    const auto typeIntoField = [&](const QString& text) {
        ASSERT_TRUE(tavrilen::test::input::click(*view.pathField(), QPoint(5, 5), 3));
        ASSERT_TRUE(tavrilen::test::input::key("ctrl+a"));
        ASSERT_TRUE(tavrilen::test::input::type(text));
        ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    };
    typeIntoField("/Missing");
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(view.error(), "No folder /Missing");
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(view.isEditing()) << "still open on the error";
    typeIntoField("/Work");
    ASSERT_TRUE(answerWhenAsked());
    ASSERT_TRUE(waitUntil([this] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved, QStringList{"/Work"});
    EXPECT_EQ(view.path(), "/Work");
    EXPECT_EQ(view.pathField()->text(), "/Work");
    EXPECT_FALSE(view.isEditing());
}

TEST_F(DirectoryChooserTest, AListingShowsOnTheProgressLineAndItsCancelEndsIt)
{
    TRProgressJobs jobs;
    view.setProgressJobs(&jobs, "folder list");
    ASSERT_TRUE(tavrilen::test::input::click(*view.saveEditButton()));
    ASSERT_TRUE(waitUntil([this] { return view.isEditing(); }));
    ASSERT_TRUE(tavrilen::test::input::click(*view.refreshButton()));
    ASSERT_TRUE(waitUntil([this] { return !lister.waiting.empty(); }));
    ASSERT_EQ(jobs.count(), 1);
    EXPECT_EQ(TRProgressTracker::textForSingleJob(jobs.currentProgress()), "Loading folder list");
    EXPECT_TRUE(view.isListing());
    // Cancel on the progress line: the chooser is free again and says why nothing is listed.
    EXPECT_TRUE(jobs.cancelProgress());
    EXPECT_FALSE(view.isListing());
    EXPECT_EQ(view.error(), "Loading was cancelled.");
    EXPECT_TRUE(view.refreshButton()->isEnabled());
    // The service's late answer changes nothing.
    lister.answerAll();
    EXPECT_EQ(view.folders(), QStringList());
    EXPECT_EQ(jobs.count(), 0);
    // An answered listing leaves the line by itself.
    ASSERT_TRUE(tavrilen::test::input::click(*view.refreshButton()));
    ASSERT_TRUE(answerWhenAsked());
    EXPECT_EQ(jobs.count(), 0);
    EXPECT_EQ(view.folders(), (QStringList{"Photos", "Work"}));
}

TEST(DirectoryChooserPathsTest, ParentAndChildPaths)
{
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {{"/", "/"}, {"/Work", "/"}, {"/Work/Shots", "/Work"}, {"/Work/Shots/", "/Work"}, {"", "/"}};
    for (const auto& c : cases)
        EXPECT_EQ(TRDirectoryChooserView::parentPath(c.path), c.parent) << c.path;
    EXPECT_EQ(TRDirectoryChooserView::childPath("/", "A"), "/A");
    EXPECT_EQ(TRDirectoryChooserView::childPath("/A", "B"), "/A/B");
}

TEST(DirectoryChooserReadOnlyTest, AReadOnlyPathStaysReadOnlyWhileEditing)
{
    TreeLister lister;
    TRDirectoryChooserView view{"Yandex.disk", {lister, {}, true}};
    view.show();
    view.setPath("/");
    lister.answerAll();
    view.edit();
    EXPECT_TRUE(view.pathField()->isReadOnly());
    EXPECT_TRUE(view.refreshButton()->isEnabled());
}

} // namespace
