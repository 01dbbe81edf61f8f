// The signed-out blocks of the service pages and the sign-out line of their frame: where their
// parts sit, how the line lays out its texts, Tab between the two fields, and the frame handing
// its one line to each page it shows.
#include "UserInput.h"
#include "foundation/TRStrings.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRHorstackedTextField.h"
#include "preferences/TRServiceBackView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/TRServicePasswordAuthView.h"
#include "preferences/TRServiceViewProtocol.h"
#include "support/EventWaits.h"
#include "widgets/TREditorTextButton.h"

#include <QApplication>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;
namespace input = tavrilen::test::input;

QString table(const char* key)
{
    return TRStrings::text(QStringLiteral("SettingsWindow"), QString::fromLatin1(key));
}

TEST(SignInBlocks, TheSignInButtonIsCentredAtItsPlaceWhateverTheTitle)
{
    // Blocks 374 wide: the button is 87 by 36 at x 143.5, its bottom 125 (browser sign-in) or
    // 208 (e-mail and password) points below the block's top, counted from its bottom edge.
    const struct {
        bool password;
        QString title;
        int height;
        QRect button;
    } cases[] = {
        {false, "Box", 300, QRect(144, 89, 87, 36)},
        {false, "A service with a rather long name", 320, QRect(144, 89, 87, 36)},
        {true, "CloudApp", 300, QRect(144, 172, 87, 36)},
        {true, "A service with a rather long name", 347, QRect(144, 172, 87, 36)},
    };
    for (const auto& c : cases) {
        QWidget parent;
        const QRect frame(20, 3, 374, c.height);
        TREditorTextButton* button = nullptr;
        TRLabel* title = nullptr;
        QTextEdit* feature = nullptr;
        std::unique_ptr<QWidget> block;
        if (c.password) {
            auto* b = new TRServicePasswordAuthView(frame, c.title, &parent);
            button = b->authButton();
            title = b->titleLabel();
            feature = b->featureView();
        } else {
            auto* b = new TRServiceOAuthView(frame, c.title, &parent);
            button = b->authButton();
            title = b->titleLabel();
            feature = b->featureView();
        }
        EXPECT_EQ(button->geometry(), c.button) << c.title.toStdString();
        EXPECT_EQ(button->tag(), 30);
        EXPECT_EQ(button->title(), table("TRLoginString"));
        EXPECT_NE(button->title(), "TRLoginString") << "the string table has the sign-in text";
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(title->geometry().bottom() + 1, 36) << "the title's bottom 36 points below the top";
        EXPECT_EQ(title->x(), 3);
        EXPECT_EQ(title->font().pixelSize(), 24);
        EXPECT_TRUE(feature->isReadOnly());
        EXPECT_EQ(feature->geometry(), QRect(8, 46, 374 - 16, 35));
    }
}

TEST(SignInBlocks, ThePasswordBlockStacksItsFieldsAndTabGoesBetweenThem)
{
    QWidget window;
    window.resize(414, 360);
    auto* block = new TRServicePasswordAuthView(QRect(20, 0, 374, 347), QStringLiteral("CloudApp"), &window);
    auto* after = new QTextEdit(&window);
    after->setGeometry(20, 350, 100, 8);
    window.show();
    ASSERT_TRUE(input::exposed(window));
    TRHorstackedTextField* login = block->loginField();
    TRHorstackedTextField* pass = block->passField();
    EXPECT_EQ(login->geometry(), QRect(12, 77, 374 - 24, 38));
    EXPECT_EQ(pass->geometry(), QRect(12, 115, 374 - 24, 37)) << "directly below the e-mail field";
    EXPECT_EQ(login->position(), TRHorstackedTextField::Upper);
    EXPECT_EQ(pass->position(), TRHorstackedTextField::Lower);
    EXPECT_FALSE(login->isSecure());
    EXPECT_TRUE(pass->isSecure());
    EXPECT_EQ(login->placeholderText(), "Email");
    EXPECT_EQ(pass->placeholderText(), "Password");

    ASSERT_TRUE(input::click(*login));
    ASSERT_TRUE(waitUntil([&] { return login->hasFocus(); }));
    ASSERT_TRUE(input::type(QStringLiteral("me@example.org")));
    ASSERT_TRUE(input::key(QStringLiteral("Tab")));
    EXPECT_TRUE(pass->hasFocus());
    ASSERT_TRUE(input::type(QStringLiteral("s3cret")));
    ASSERT_TRUE(input::key(QStringLiteral("Tab")));
    EXPECT_TRUE(login->hasFocus()) << "Tab from the password goes back to the e-mail field";
    ASSERT_TRUE(input::key(QStringLiteral("shift+Tab")));
    EXPECT_TRUE(pass->hasFocus());
    EXPECT_EQ(login->text(), "me@example.org");
    EXPECT_EQ(pass->text(), "s3cret");
    EXPECT_FALSE(after->hasFocus());
}

struct LogoutLineTest : ::testing::Test {
    QWidget window;
    TRServiceLogoutLine* line = nullptr;
    void SetUp() override
    {
        window.resize(414, 40);
        line = new TRServiceLogoutLine(&window);
        line->setGeometry(0, 10, 414, 20);
        line->setLogged(false);
        window.show();
        ASSERT_TRUE(input::exposed(window));
    }
    int textWidth(TRLabel* label) const { return label->sizeHint().width(); }
    void expectSignInTextCentred()
    {
        TRLabel* label = line->logoutLabel();
        EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(line->usernameLabel()->isVisible());
        EXPECT_EQ(label->text(), table("TRLoginString"));
        EXPECT_EQ(label->x(), int(std::round((414 - textWidth(label)) / 2.0)));
        EXPECT_EQ(label->width(), textWidth(label) + 200) << "wide enough never to wrap";
        EXPECT_EQ(label->y(), 1);
    }
};

TEST_F(LogoutLineTest, SignedOutShowsOnlyTheSignInTextCentredEvenAfterUserNames)
{
    expectSignInTextCentred();
    // A page fills the name before the flag: signed out, the name stays hidden and the sign-in
    // text does not move, however often it is laid out.
    line->setUsername(QStringLiteral("someone@example.org"));
    expectSignInTextCentred();
    line->setUsername(QStringLiteral("someone@example.org"));
    line->updateLayout();
    expectSignInTextCentred();
}

TEST_F(LogoutLineTest, SignedInShowsTheNameTheDashAndTheSignOutTextCentredTogether)
{
    const QString names[] = {QString(), QStringLiteral("someone@example.org")};
    for (const QString& name : names) {
        line->setUsername(name);
        line->setLogged(true);
        runEventsFor(20);
        TRLabel* user = line->usernameLabel();
        TRLabel* logout = line->logoutLabel();
        EXPECT_TRUE(user->isVisible());
        EXPECT_EQ(user->text(), name + QStringLiteral(" \u2014 "));
        EXPECT_EQ(logout->text(), table("TRLogoutString"));
        EXPECT_EQ(user->x() + user->width(), logout->x()) << "the sign-out text follows the name";
        const int total = user->width() + logout->width();
        EXPECT_EQ(user->x(), (414 - total) / 2);
        line->setLogged(false);
        expectSignInTextCentred();
    }
}

TEST_F(LogoutLineTest, AClickOnTheSignOutTextRunsWhatThePageGaveIt)
{
    int signOuts = 0;
    line->logoutLabel()->setOnClick([&] {
        ++signOuts;
        line->setLogged(false);
    });
    line->setUsername(QStringLiteral("someone"));
    line->setLogged(true);
    runEventsFor(20);
    ASSERT_TRUE(input::click(*line->logoutLabel(), QPoint(3, line->logoutLabel()->height() / 2)));
    EXPECT_EQ(signOuts, 1);
    EXPECT_FALSE(line->logged());
    EXPECT_FALSE(line->usernameLabel()->isVisible());
}

// A cloud page as the later pages are: it fills the line it is handed.
struct FakeCloudPage : QWidget, TRServiceViewProtocol {
    using QWidget::QWidget;
    std::vector<TRServiceLogoutLine*> lines;
    QString user;
    void setLogoutLine(TRServiceLogoutLine* line) override
    {
        lines.push_back(line);
        line->setUsername(user);
        line->setLogged(!user.isEmpty());
    }
};

TEST(ServiceFrame, HandsItsOneLineToEveryPageEachTimeItIsShown)
{
    TRServiceBackView frame(QSize(414, 372), {});
    auto* signedIn = new FakeCloudPage(&frame);
    signedIn->user = QStringLiteral("someone@example.org");
    auto* signedOut = new FakeCloudPage(&frame);
    auto* plain = new QWidget(&frame);
    frame.show();
    ASSERT_TRUE(input::exposed(frame));
    TRServiceLogoutLine* line = frame.logoutLine();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->logged());
    EXPECT_EQ(line->geometry(), QRect(0, 372 - 20, 414, 20)) << "along the bottom edge";

    frame.setInformativeView(signedIn);
    EXPECT_TRUE(line->logged());
    EXPECT_EQ(line->username(), "someone@example.org");
    frame.setInformativeView(signedOut);
    EXPECT_FALSE(line->logged());
    frame.setInformativeView(plain);
    frame.setInformativeView(signedIn);
    frame.setInformativeView(signedIn);
    EXPECT_EQ(signedIn->lines, (std::vector<TRServiceLogoutLine*>{line, line, line}));
    EXPECT_EQ(signedOut->lines.size(), 1u);
    EXPECT_TRUE(line->logged());
}

} // namespace
