// The Account pane's "Team" tab on its own, driven with the pointer: a row per team-sharing
// account, the star that makes one the default, the cross that asks before signing one out
// (its token leaves the keyring), the notice when the team of after-capture uploads goes, the
// services that are not there yet, and "Add new account".
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/team/TRZemlaAccountSelectorButtonView.h"
#include "preferences/team/TRZemlaAccountView_new.h"
#include "preferences/team/TRZemlaConnectedAccountView.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRSlackAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"
#include "support/MessageBoxAnswer.h"
#include "support/SlackTestAccount.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace team_tab_test {

using tavrilen::test::waitUntil;

// A press and release of the left button at the point of the widget.
void clickAt(QWidget* widget, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class TeamTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            dir.path() + "/settings", &center, &log, nullptr, {}, {}, {}, &keychain, QString(), nullptr, nullptr});
        for (const QString& name : {QStringLiteral("TRRemovedAccount"), QStringLiteral("TRChangedAccountNotification"),
                                    QStringLiteral("TRAuthNotification")})
            center.addObserver(name, &owner,
                               [this](const QString& posted, const QObject*, const QVariantMap&) { posts << posted; });
    }
    void TearDown() override
    {
        page.reset();
        center.removeObserver(&owner);
    }
    std::shared_ptr<TRSlackAccount> addAccount(const QString& team, const QString& teamName, const QString& user,
                                               bool fave)
    {
        auto account = tavrilen::test::makeSlackTestAccount(&keychain, team, teamName, user, fave);
        settings->accounts()->zemla()->addAccountToLast(account, QStringLiteral("slack"));
        return account;
    }
    void openPage()
    {
        TRZemlaAccountView_new::Environment environment{
            *settings, &center, [this] { ++signIns; },
            [this](const QString& title, const QString& text) { messages << title + "|" + text; },
            [this](const QString& title, const QString& text) { settingsMessages << title + "|" + text; }};
        page = std::make_unique<TRZemlaAccountView_new>(environment, QSize(414, 382), nullptr);
        page->show();
        ASSERT_TRUE(waitUntil([this] { return page->isVisible(); }, 5000));
        page->restore();
    }
    std::vector<std::shared_ptr<TRZemlaAccount>> held() const
    {
        return settings->accounts()->zemla()->getAccountsForService(QStringLiteral("slack"));
    }
    // The sign-out question that the cross opens, once it is there.
    QMessageBox* question() { return tavrilen::test::waitForMessageBox(); }
    static void answer(QMessageBox* box, const QString& text) { tavrilen::test::answerMessageBox(box, text); }

    QTemporaryDir dir;
    QObject owner;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRZemlaAccountView_new> page;
    QStringList posts;
    QStringList messages;
    QStringList settingsMessages;
    int signIns = 0;
};

TEST_F(TeamTabTest, EveryAccountHasARowAndTheStarMakesItTheOnlyDefault)
{
    addAccount("T1", "Acme", "ada", true);
    addAccount("T2", "Beta", "bob", false);
    openPage();
    const auto rows = page->accountPanels();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->teamName(), "Acme");
    EXPECT_TRUE(rows[0]->isFave());
    EXPECT_EQ(rows[1]->userName(), "bob");
    EXPECT_FALSE(rows[1]->isFave());

    clickAt(rows[1], rows[1]->starRect().center());
    ASSERT_TRUE(waitUntil([&] { return held()[1]->isFave() == QStringLiteral("YES"); }, 5000));
    EXPECT_EQ(held()[0]->isFave(), QStringLiteral("NO"));
    EXPECT_EQ(posts, QStringList({"TRChangedAccountNotification"}));
    ASSERT_TRUE(waitUntil([&] { return page->accountPanels().size() == 2 && page->accountPanels()[1]->isFave(); }));
    EXPECT_FALSE(page->accountPanels()[0]->isFave());
}

TEST_F(TeamTabTest, TheCrossAsksFirstAndYesSignsTheAccountOutWithItsToken)
{
    addAccount("T1", "Acme", "ada", true);
    addAccount("T2", "Beta", "bob", false);
    openPage();
    const auto cross = [&](std::size_t row) {
        TRZemlaConnectedAccountView* view = page->accountPanels()[row];
        clickAt(view, view->crossRect().center());
    };
    cross(0);
    QMessageBox* box = question();
    ASSERT_NE(box, nullptr) << "no question";
    EXPECT_EQ(box->defaultButton()->text().remove('&'), "No");
    answer(box, "No");
    tavrilen::test::runEventsFor(200);
    EXPECT_EQ(held().size(), 2u);
    EXPECT_EQ(keychain.generic.size(), 2u);

    cross(0);
    box = question();
    ASSERT_NE(box, nullptr) << "no question";
    answer(box, "Yes");
    ASSERT_TRUE(waitUntil([&] { return held().size() == 1; }, 5000));
    EXPECT_EQ(held()[0]->teamID(), "T2");
    // The default went with the account: the one left is the default now.
    EXPECT_EQ(held()[0]->isFave(), QStringLiteral("YES"));
    EXPECT_EQ(posts, QStringList({"TRRemovedAccount", "TRChangedAccountNotification", "TRAuthNotification"}));
    EXPECT_EQ(keychain.generic.size(), 1u) << "the signed-out account's token stayed in the keyring";
    ASSERT_TRUE(waitUntil([&] { return page->accountPanels().size() == 1; }));
    EXPECT_TRUE(settingsMessages.isEmpty());
}

TEST_F(TeamTabTest, SigningOutTheTeamOfAfterCaptureUploadsSaysSoInAMessageThatLeadsToTheGeneralPane)
{
    struct Case {
        const char* label;
        int afterShot;
        QString team;
        bool told;
    };
    const std::vector<Case> cases{
        {"upload after a capture to that team", 2, "T1", true},
        {"upload after a capture to another team", 2, "T9", false},
        {"another after-capture action", 1, "T1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        settingsMessages.clear();
        messages.clear();
        settings->accounts()->zemla()->setItems({});
        addAccount("T1", "Acme", "ada", true);
        settings->setAfterShot(std::uint8_t(c.afterShot));
        settings->setAfterShotUploadTeamID(c.team);
        openPage();
        page->deleteAccount(held()[0]);
        EXPECT_EQ(settingsMessages.size(), c.told ? 1 : 0) << settingsMessages.join(";").toStdString();
        if (c.told) {
            EXPECT_TRUE(settingsMessages[0].startsWith("Default team removed|"));
        }
        EXPECT_TRUE(messages.isEmpty()) << "told as an ordinary message: " << messages.join(";").toStdString();
    }
}

TEST_F(TeamTabTest, TheServicesThatAreNotThereYetHideTheListAndSlackBringsItBack)
{
    addAccount("T1", "Acme", "ada", true);
    openPage();
    auto* link = page->findChild<QPushButton*>("addNewAccount");
    ASSERT_NE(link, nullptr);
    auto* list = page->findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    // The column's buttons (the class has no meta-object of its own: found by their type).
    QList<TRZemlaAccountSelectorButtonView*> buttons;
    for (QObject* child : page->children())
        if (auto* button = dynamic_cast<TRZemlaAccountSelectorButtonView*>(child))
            buttons << button;
    ASSERT_EQ(buttons.size(), 7);
    for (int service = 1; service < 7; ++service) {
        SCOPED_TRACE(service);
        clickAt(buttons[service], buttons[service]->rect().center());
        EXPECT_EQ(page->serviceName(), service);
        EXPECT_FALSE(link->isVisible());
        EXPECT_FALSE(list->isVisible());
    }
    clickAt(buttons[0], buttons[0]->rect().center());
    EXPECT_EQ(page->serviceName(), 0);
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(list->isVisible());

    link->click();
    EXPECT_EQ(signIns, 1);
}

} // namespace team_tab_test
