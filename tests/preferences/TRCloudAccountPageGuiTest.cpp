// The account page every cloud service's page is built on, with a service held in memory: the
// faces follow the account, the sign-out line signs out (or in, when the account went), the sign-in
// under way is on the progress line until it answers or the user cancels it there, a sign-in
// started again replaces the one before (whose late answer changes nothing), and the chooser is
// locked again each time the signed-in face is shown.
#include "UserInput.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRCloudAccountPage.h"
#include "support/EventWaits.h"
#include "upload/TRProgressJobs.h"
#include "upload/TRUploadEnvironment.h"
#include "widgets/TREditorTextButton.h"

#include <QCoreApplication>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::waitUntil;
namespace input = tavrilen::test::input;

// A sign-in at the service: it answers when the provider does (the test plays the provider).
class HeldSignIn : public QObject {
public:
    explicit HeldSignIn(int* alive)
        : m_alive(alive)
    {
        ++*m_alive;
    }
    ~HeldSignIn() override { --*m_alive; }

    TRCloudAccountPage::SignInDone done;
    void answer(bool signedIn, const QString& error = QString())
    {
        if (done)
            done(signedIn, error);
    }

private:
    int* m_alive;
};

// A service page over an account held in memory.
class MemoryAccountPage : public TRCloudAccountPage {
public:
    MemoryAccountPage(const TRUploadEnvironment& uploads, QSize size)
        : TRCloudAccountPage(uploads, {"Memory", "Sign in to keep captures in memory."}, size)
    {
    }

    std::optional<QString> account;
    QStringList answers;
    QStringList folderReloads;
    int logins = 0;
    int alive = 0;
    QList<QPointer<HeldSignIn>> signIns;

    HeldSignIn* newest() const { return signIns.isEmpty() ? nullptr : signIns.last().data(); }

private:
    std::optional<QString> signedInAs() const override { return account; }
    void login() override
    {
        ++logins;
        auto signIn = std::make_unique<HeldSignIn>(&alive);
        HeldSignIn* held = signIn.get();
        signIns << held;
        held->done = keepSignIn(std::move(signIn), [this](bool signedIn, const QString& error) {
            answers << (signedIn ? QStringLiteral("signed in") : QStringLiteral("not signed in: ") + error);
            if (signedIn)
                account = QStringLiteral("user@memory.test");
            reloadCredentials();
        });
    }
    void logout() override
    {
        account.reset();
        showSignedOut();
    }
    void saved(const QString&) override { }
    void reloadSignedIn() override
    {
        folderReloads << account.value_or(QString());
        authView()->setPath(QStringLiteral("/"));
    }
    void listFolders(const QString&, Reply reply) override { reply({QStringLiteral("Shots")}, QString()); }
};

// A point a few pixels off the widget's centre: a second click lands where the pointer is not yet
// (xdotool waits for a move to the spot it already is at).
QPoint beside(const QWidget& widget, int dx, int dy)
{
    return widget.rect().center() + QPoint(dx, dy);
}

struct CloudAccountPageTest : ::testing::Test {
    void SetUp() override
    {
        uploads.progressJobs = &jobs;
        line.resize(300, 24);
        page.show();
        ASSERT_TRUE(input::exposed(page));
        page.setLogoutLine(&line);
    }
    bool signInShown() const
    {
        return jobs.count() == 1 && jobs.currentProgress().action == "Authenticating";
    }
    // The page's sign-in lets go on a later turn.
    bool signInsGone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.alive == 0;
    }

    TRProgressJobs jobs;
    TRUploadEnvironment uploads;
    TRServiceLogoutLine line;
    MemoryAccountPage page{uploads, QSize(414, 407)};
};

TEST_F(CloudAccountPageTest, TheFacesFollowTheAccountThroughSignInAndSignOut)
{
    EXPECT_TRUE(page.unauthView()->isVisible());
    EXPECT_FALSE(page.authView()->isVisible());
    EXPECT_FALSE(line.isVisible());
    EXPECT_FALSE(line.logged());

    ASSERT_TRUE(input::click(*page.unauthView()->authButton()));
    ASSERT_EQ(page.logins, 1);
    EXPECT_TRUE(signInShown());
    page.newest()->answer(true);
    EXPECT_EQ(page.answers, QStringList{"signed in"});
    EXPECT_EQ(jobs.count(), 0) << "the sign-in stayed on the progress line";
    EXPECT_TRUE(page.authView()->isVisible());
    EXPECT_FALSE(page.unauthView()->isVisible());
    EXPECT_TRUE(line.isVisible());
    EXPECT_TRUE(line.logged());
    EXPECT_EQ(line.username(), "user@memory.test");
    EXPECT_EQ(page.folderReloads, QStringList{"user@memory.test"});
    ASSERT_TRUE(waitUntil([&] { return signInsGone(); }));

    // The sign-out line.
    ASSERT_TRUE(input::exposed(line));
    ASSERT_TRUE(input::click(*line.logoutLabel()));
    EXPECT_FALSE(page.account.has_value());
    EXPECT_TRUE(page.unauthView()->isVisible());
    EXPECT_FALSE(page.authView()->isVisible());
    EXPECT_FALSE(line.isVisible());
    EXPECT_EQ(line.username(), QString());
}

TEST_F(CloudAccountPageTest, TheSignOutLineSignsInWhenTheAccountWentMeanwhile)
{
    page.account = "user@memory.test";
    page.reloadCredentials();
    ASSERT_TRUE(line.isVisible());
    // Signed out elsewhere (a refused token) while the line still shows the account.
    page.account.reset();
    ASSERT_TRUE(input::exposed(line));
    ASSERT_TRUE(input::click(*line.logoutLabel(), beside(*line.logoutLabel(), 3, 0)));
    EXPECT_EQ(page.logins, 1);
    EXPECT_TRUE(signInShown());
}

TEST_F(CloudAccountPageTest, CancelOnTheProgressLineLetsTheSignInGo)
{
    ASSERT_TRUE(input::click(*page.unauthView()->authButton(), beside(*page.unauthView()->authButton(), -4, 0)));
    ASSERT_TRUE(signInShown());
    QPointer<HeldSignIn> held = page.newest();
    EXPECT_TRUE(jobs.cancelProgress());
    EXPECT_EQ(jobs.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return signInsGone(); }));
    EXPECT_TRUE(held.isNull());
    EXPECT_TRUE(page.answers.isEmpty());
    EXPECT_TRUE(page.unauthView()->isVisible());
}

TEST_F(CloudAccountPageTest, ASignInStartedAgainReplacesTheOneBefore)
{
    ASSERT_TRUE(input::click(*page.unauthView()->authButton(), beside(*page.unauthView()->authButton(), 4, 0)));
    HeldSignIn* first = page.newest();
    // The first one's answer is kept to come late, as a provider's may.
    const TRCloudAccountPage::SignInDone lateAnswer = first->done;
    ASSERT_TRUE(input::click(*page.unauthView()->authButton(), beside(*page.unauthView()->authButton(), 0, 3)));
    ASSERT_EQ(page.logins, 2);
    EXPECT_EQ(page.alive, 1) << "the replaced sign-in was kept";
    EXPECT_TRUE(signInShown());
    lateAnswer(true, QString());
    EXPECT_TRUE(page.answers.isEmpty()) << "the replaced sign-in's answer was taken";
    EXPECT_FALSE(page.account.has_value());
    EXPECT_TRUE(signInShown()) << "the replaced sign-in's answer ended the one under way";
    page.newest()->answer(false, "refused");
    EXPECT_EQ(page.answers, QStringList{"not signed in: refused"});
    EXPECT_EQ(jobs.count(), 0);
    EXPECT_TRUE(page.unauthView()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return signInsGone(); }));
}

TEST_F(CloudAccountPageTest, TheChooserIsLockedAgainWhenTheSignedInFaceIsShownAgain)
{
    page.account = "user@memory.test";
    page.reloadCredentials();
    TRDirectoryChooserView& chooser = *page.authView();
    ASSERT_TRUE(input::click(*chooser.saveEditButton()));
    ASSERT_TRUE(waitUntil([&] { return chooser.isEditing(); }));
    page.reloadCredentials();
    EXPECT_FALSE(chooser.isEditing());
    EXPECT_EQ(page.folderReloads, (QStringList{"user@memory.test", "user@memory.test"}));
}

} // namespace
