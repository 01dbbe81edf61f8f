// The Feedback pane on the desktop: the address typed, checked and refused in words; what is
// handed to the request queue (message, address without spaces, logs); the send button while a
// message is under way; the FAQ link; reopening the pane.
#include "UserInput.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "preferences/TRSettingsFeedbackView.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"
#include "support/ManualScheduler.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tavrilen::test::runEventsFor;
namespace input = tavrilen::test::input;

// One request as the pane handed it over, kept instead of being sent. Tests type and click in the
// real pane, read the recorded calls, and then play the service's answer by calling feedbackSent()
// on the delegate, which is the pane itself and not owned here. Time moves just when a test
// advances the manual scheduler, so the five seconds of a refusal cost no waiting. The address
// check is also tested alone, without a pane.
struct Sent {
    QString message;
    QString email;
    TRFeedbackDelegate* delegate;
    bool logs;
};

// The order of the members matters: log needs dir and clock, and settings holds pointers to
// center, log and keychain, so those come first. The pane is last and is therefore destroyed
// first, while the settings and timers it refers to still exist.
struct FeedbackPaneTest : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    tavrilen::test::ManualScheduler timers;
    TRSettingsManager settings{TRSettingsManager::Environment{dir.path() + "/settings", &center, &log, nullptr, {}, {},
                                                              {}, &keychain, QString(), nullptr, nullptr}};
    QList<Sent> sent;
    QList<bool> events;
    QList<QUrl> opened;
    std::unique_ptr<TRSettingsFeedbackView> pane;

    void SetUp() override
    {
        // The callbacks record into sent, events and opened, so no request leaves the test and no
        // browser is opened.
        pane = std::make_unique<TRSettingsFeedbackView>(
            TRSettingsFeedbackView::Environment{
                settings, timers,
                [this](const QString& m, const QString& e, TRFeedbackDelegate* d, bool l) { sent << Sent{m, e, d, l}; },
                [this](bool ok) { events << ok; }, [this](const QUrl& url) { opened << url; },
                QUrl("https://maker.test/page/faq"), "Tavrilen", false},
            QSize(532, 372));
        // Called before showing, as for a pane being opened: it fills in the account's address,
        // here none, and ticks the logs box.
        pane->restore();
        pane->show();
        ASSERT_TRUE(input::exposed(*pane));
        runEventsFor(50);
    }
    // These lookups go by object name, and findChild() gives null when no child has it. The tests
    // dereference the result, so a name changed in the pane must be changed here too.
    QLineEdit* email() const { return pane->findChild<QLineEdit*>("feedbackEmail"); }
    QPlainTextEdit* message() const { return pane->findChild<QPlainTextEdit*>("feedbackMessage"); }
    QCheckBox* logs() const { return pane->findChild<QCheckBox*>("attachLogs"); }
    QPushButton* sendButton() const { return pane->findChild<QPushButton*>("sendFeedback"); }
    // Replaces whatever the field holds: the click gives it the focus, then everything is selected
    // and deleted. With an empty text the field is simply left empty. It serves both the address
    // line and the message box.
    void typeInto(QWidget& field, const QString& text)
    {
        ASSERT_TRUE(input::click(field, QPoint(30, 10)));
        ASSERT_TRUE(input::key("ctrl+a"));
        ASSERT_TRUE(input::key("BackSpace"));
        if (!text.isEmpty()) {
            ASSERT_TRUE(input::type(text));
        }
    }
    void clickSend() { ASSERT_TRUE(input::click(*sendButton())); }
};

TEST(FeedbackAddressTest, TheAddressCheck)
{
    // The whole string has to match, so a good address followed by a line break and more text is
    // refused. The last label takes 2 to 10 letters or digits, and an underscore is accepted
    // before the at sign but not after it.
    const struct {
        const char* address;
        bool valid;
    } cases[] = {
        {"me@example.com", true},
        {"a.b_c%d+e-f@sub-domain.example.co", true},
        {"x@y.abcdefghij", true},   // a last label of ten
        {"x@y.c0m", true},          // letters and digits
        {"x@y.abcdefghijk", false}, // eleven
        {"x@y.c", false},           // one
        {"me@example", false},      // no dot after the at sign
        {"me@exa_mple.com", false},
        {"m!e@example.com", false},
        {"@example.com", false},
        {"me@example.com\nx", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRSettingsFeedbackView::validateEmail(QString::fromLatin1(c.address)), c.valid) << c.address;
}

TEST_F(FeedbackPaneTest, AnEmptyAddressIsRefusedInWordsForFiveSecondsAndNothingIsSent)
{
    typeInto(*message(), "The arrow draws twice.");
    clickSend();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(pane->isRefusalShown());
    EXPECT_EQ(pane->refusalText(), "Incorrect email");
    EXPECT_TRUE(pane->findChild<QLabel*>("emailError")->isVisible());
    // 4900 ms is just short of the five seconds, and the 200 ms below bring it to 5100, so the
    // refusal must end between the two.
    timers.advance(std::chrono::milliseconds(4900));
    EXPECT_TRUE(pane->isRefusalShown());
    timers.advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(pane->isRefusalShown());
}

TEST_F(FeedbackPaneTest, AMalformedAddressIsRefusedAndTheMessageStays)
{
    // One address without a dot after the at sign, one with a last label of a single letter, and
    // one with two at signs.
    for (const QString& address : {QString("me@example"), QString("me@example.c"), QString("me@@example.com")}) {
        typeInto(*message(), "Please answer me.");
        typeInto(*email(), address);
        clickSend();
        EXPECT_TRUE(sent.isEmpty()) << address.toStdString();
        EXPECT_TRUE(pane->isRefusalShown()) << address.toStdString();
        EXPECT_EQ(message()->toPlainText(), "Please answer me.");
        EXPECT_TRUE(sendButton()->isEnabled());
        // Lets the refusal run out, so that the one seen for the next address is new and not left
        // over from this one.
        timers.advance(std::chrono::seconds(5));
        EXPECT_FALSE(pane->isRefusalShown());
    }
}

TEST_F(FeedbackPaneTest, AGoodAddressSendsWithoutSpacesAndTheButtonWaitsForTheAnswer)
{
    typeInto(*email(), "me @exa mple.com");
    typeInto(*message(), "The arrow draws twice.");
    ASSERT_TRUE(logs()->isChecked()); // on whenever the pane is shown
    clickSend();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].message, "The arrow draws twice.");
    EXPECT_EQ(sent[0].email, "me@example.com");
    EXPECT_TRUE(sent[0].logs);
    EXPECT_EQ(sent[0].delegate, static_cast<TRFeedbackDelegate*>(pane.get()));
    EXPECT_EQ(email()->text(), "me@example.com");
    EXPECT_FALSE(pane->isRefusalShown());
    EXPECT_FALSE(sendButton()->isEnabled());

    // Refused by the service: the message stays; accepted: it is emptied.
    sent[0].delegate->feedbackSent(false);
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_EQ(message()->toPlainText(), "The arrow draws twice.");
    // Possible because the refused answer enabled the button again; the message is still there and
    // goes out a second time.
    clickSend();
    ASSERT_EQ(sent.size(), 2);
    sent[1].delegate->feedbackSent(true);
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_EQ(message()->toPlainText(), "");
    // One event for each answer, in the order the answers came.
    EXPECT_EQ(events, (QList<bool>{false, true}));
}

TEST_F(FeedbackPaneTest, AnEmptyMessageWithoutLogsGoesAtOnceAndTheButtonStaysEnabled)
{
    typeInto(*email(), "me@example.com");
    ASSERT_TRUE(input::click(*logs(), QPoint(8, 9)));
    ASSERT_FALSE(logs()->isChecked());
    clickSend();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].message, "");
    EXPECT_FALSE(sent[0].logs);
    // With neither a message nor logs the pane does not wait for an answer. None is given in this
    // test, so a button disabled here would stay so and the second click below could not send.
    EXPECT_TRUE(sendButton()->isEnabled());

    // With the logs: the button waits.
    ASSERT_TRUE(input::click(*logs(), QPoint(8, 9)));
    clickSend();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[1].logs);
    EXPECT_FALSE(sendButton()->isEnabled());
}

TEST_F(FeedbackPaneTest, ReopeningTakesTheAccountsAddressAndTurnsTheLogsOnAndTheFAQOpens)
{
    const auto account = settings.accounts()->tavrilen();
    account->setEmail(QString("user@tavrilen.test"));
    // The account must also be marked as present, so that restore() has an account to take the
    // address from.
    account->setIsNull(false);
    // The box and the address are both changed first, so restore() has to put back each of them
    // for the checks to hold.
    ASSERT_TRUE(input::click(*logs(), QPoint(8, 9)));
    typeInto(*email(), "other@example.com");
    pane->restore();
    EXPECT_EQ(email()->text(), "user@tavrilen.test");
    EXPECT_TRUE(logs()->isChecked());

    auto* faq = pane->findChild<QLabel*>("faqBox");
    ASSERT_NE(faq, nullptr);
    // The link's words open the box's second line.
    const QFontMetrics metrics(faq->font());
    // Goes 8 down from the top, past the whole first line, then half a line further into the
    // second. With a line spacing of 17 that is 8 + 17 + 8 = 33.
    ASSERT_TRUE(input::click(*faq, QPoint(40, 8 + metrics.lineSpacing() + metrics.lineSpacing() / 2)));
    const bool hit = !opened.isEmpty();
    // Stops the test when the click missed the link, since opened[0] must not be read from an
    // empty list.
    ASSERT_TRUE(hit);
    EXPECT_EQ(opened[0], QUrl("https://maker.test/page/faq"));
}

} // namespace
