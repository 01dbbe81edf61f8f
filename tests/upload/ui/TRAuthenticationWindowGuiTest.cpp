// The login window as a user meets it: typed into and clicked with xdotool in the test desktop,
// against the maker's fakes, with the token landing in the desktop's gnome-keyring. The Facebook
// sign-in goes through the real sign-in window and a stub browser set as the URL opener.
#include "../SecretWatch.h"
#include "../UploadTestKit.h"
#include "SignInGuiKit.h"
#include "foundation/ui/TRLabel.h"
#include "image/TRImage.h"
#include "platform/TRDesktopWorkspace.h"
#include "platform/TRSecretServiceKeychain.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/FakeMakerSignIn.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/QtPrinters.h"
#include "support/StubBrowser.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TROAuthRedirects.h"
#include "upload/TRUploadPipeline.h"
#include "upload/ui/TRAuthenticationForm.h"
#include "upload/ui/TRAuthenticationTextField.h"
#include "upload/ui/TRAuthenticationWindow.h"
#include "upload/ui/TRFacebookButtonClass.h"
#include "upload/ui/TROAuthWindow.h"
#include "upload/ui/TRSwitchButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tavrilen::test;
namespace gui = tavrilen::test::SignInGui;

namespace {

const QString mail = QStringLiteral("ada@example.com");
// The tests get the second field back as the account's user name, and look the token up in the
// keyring under that same name.
const FakeMakerSignIn::Account ada{QStringLiteral("s3cret-pass"), QStringLiteral("Ada Lovelace"), QStringLiteral("u42"),
                                   QStringLiteral("https://cdn.example.com/ada.png")};

// Records the addresses handed to it, as a browser that opens nothing.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler finds this method by its name at run time, so it must remain
    // a slot called open that takes a QUrl; Q_OBJECT and the .moc include at the end of the file
    // serve the same need.
    void open(const QUrl& url) { opened << url; }
};

// Puts a real login window, upload pipeline and keyring in front of two fakes that share one HTTPS
// server. Members are built in the order of their declaration, so the server must stay above the
// fakes that take it.
class LoginWindowGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion in SetUp leaves the test body unrun, but TearDown still
        // runs, so it has to cope with pointers that are still null.
        if (QStandardPaths::findExecutable("xdotool").isEmpty()
            || QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "xdotool and secret-tool are needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        kit = std::make_unique<UploadTestKit>(&keyring);
        // Both fakes answer on the one server, so their address tables are merged before the kit
        // is pointed at them; api's table alone would leave the sign-in addresses out.
        auto entries = api.endpoints();
        entries.insert(signIn.endpoints());
        kit->pointAt(entries);
        kit->settings->setAfterUploadOpenBrowser(false);
        // Pages open through the desktop's opener: the test sets who that is.
        kit->environment.workspace = &desktop;
        pipeline = kit->makePipeline();
        // URL handlers belong to the whole process. From here https pages go to the stub browser;
        // tests that only want the address put a LinkRecorder in its place.
        QDesktopServices::setUrlHandler("https", &browser, "open");
        facebook = std::make_unique<TRFacebookAuthHandler>(
            pipeline->environment(), pipeline->manager(),
            [this] {
                // Runs each time the handler asks for a sign-in window. The window shares the
                // redirects object to which the browser's callback offers addresses, which is how
                // a returning address finds it.
                return std::make_unique<TROAuthWindow>(redirects, desktop,
                                                       kit->endpoints.url(TREndpoints::makerSite, "/oauth/callback"));
            },
            [this](const QString& text) { tooltips << text; });
        window = std::make_unique<TRAuthenticationWindow>(pipeline->environment(), pipeline->manager(), *facebook,
                                                          [this](const QString& text) { tooltips << text; });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the https handler, because the browser's
        // callback uses facebook, then the window that was built on *facebook, then facebook, and
        // last the pipeline that both were given.
        QDesktopServices::unsetUrlHandler("https");
        window.reset();
        facebook.reset();
        // Problems the fakes noted along the way fail the test here, even when its own
        // expectations held.
        EXPECT_EQ(api.problems(), QStringList());
        EXPECT_EQ(signIn.problems(), QStringList());
        pipeline.reset();
    }
    // Must run before the sign-in: the secrets go to SecretWatch first, then the sign-in fake
    // learns the account, and the upload fake changes from "no token yet" to the token that
    // belongs to this address.
    void knowAccount(const QString& address, const FakeMakerSignIn::Account& account)
    {
        SecretWatch::addSecret(account.password);
        SecretWatch::addSecret(FakeMakerSignIn::tokenFor(address));
        signIn.addAccount(address, account);
        api.setToken(FakeMakerSignIn::tokenFor(address));
    }
    TRAuthenticationForm& form() { return *window->form(); }
    // A message counts only while its field is visible, so text left behind in a hidden field
    // reads as no error.
    QString shownError() { return form().errorTextField()->isVisible() ? form().errorTextField()->text() : QString(); }
    bool uploadACapture()
    {
        QImage pixels(48, 32, QImage::Format_RGB32);
        pixels.fill(qRgb(200, 80, 20));
        auto image = std::make_shared<TRImage>(pixels);
        // Counted before the upload starts, so that the wait is for exactly one more file: with
        // none there before, it ends at 1, or gives false after 20 seconds.
        const int before = int(api.files().size());
        if (!pipeline->manager().uploadObject(TRUploadObject::initWithImage(image, 1, kit->objects), 0))
            return false;
        return waitUntil([&] { return api.files().size() == before + 1; }, 20000);
    }
    // What the desktop's keyring holds for the maker's account of that user.
    static QString keyringToken(const QString& user)
    {
        // Asks the separate secret-tool program instead of the keyring member, so the check does
        // not lean on the class that the program itself stores with.
        return secretTool({"lookup", "service", "Tavrilen", "account", user}).trimmed();
    }

    HttpsFake server;
    FakeMakerApi api{server, QStringLiteral("no token yet")};
    FakeMakerSignIn signIn{server};
    TRSecretServiceKeychain keyring;
    TRDesktopWorkspace desktop;
    TROAuthRedirects redirects;
    std::unique_ptr<UploadTestKit> kit;
    std::unique_ptr<TRUploadPipeline> pipeline;
    std::unique_ptr<TRFacebookAuthHandler> facebook;
    // The browser follows the pages and hands the program's schemes to it, as the desktop would.
    StubBrowser browser{[this](const QUrl& address) {
        // A sheet waiting in redirects has the first say; an address it does not take goes on to
        // the Facebook handler.
        if (!redirects.offerURL(address))
            facebook->handleRedirectURL(address);
    }};
    std::unique_ptr<TRAuthenticationWindow> window;
    // Both the Facebook handler and the login window append here, so comparing the whole list also
    // shows that nothing was announced twice.
    QStringList tooltips;
};

TEST_F(LoginWindowGuiTest, SigningInWithEmailAndPasswordFillsTheAccountAndTheKeyring)
{
    knowAccount(mail, ada);
    // With false the login form comes up; a plain show(), as in the tests about new accounts,
    // brings up the registration form.
    window->showWithRegister(false);
    ASSERT_TRUE(gui::shown(*window));
    EXPECT_EQ(window->windowTitle(), "Tavrilen Login");
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::LoginForm);
    EXPECT_FALSE(form().userNameField()->isVisible());
    // The window manager grants the focus in its own time, so it is awaited and not read at once.
    EXPECT_TRUE(waitUntil([this] { return form().emailField()->hasFocus(); }));

    gui::click(form().emailField());
    gui::type(mail);
    gui::click(form().passField());
    gui::type(ada.password);
    EXPECT_EQ(form().emailField()->text(), mail);
    EXPECT_EQ(form().passField()->text(), ada.password);
    // Kept for people to look at: the form filled in, the password hidden.
    EXPECT_TRUE(gui::keepScreenshot(*window, "login-window.png"));

    gui::click(form().signInButton());
    // The tooltip marks the end of a sign-in that runs over the network. If it does not come
    // within 20 seconds, the form's own message is printed to help explain why.
    ASSERT_TRUE(waitUntil([this] { return !tooltips.isEmpty(); }, 20000)) << shownError().toStdString();
    EXPECT_EQ(tooltips, QStringList{"Logged in"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form().passField()->text().isEmpty());
    const auto account = kit->settings->accounts()->tavrilen();
    EXPECT_EQ(account->userName(), "Ada Lovelace");
    EXPECT_EQ(account->email(), mail);
    // The entry is filed under the user's name, not under the e-mail address that was typed.
    EXPECT_EQ(keyringToken("Ada Lovelace"), FakeMakerSignIn::tokenFor(mail));

    // The settings file names the user but holds no secret.
    const QByteArray saved = [this] {
        // An unreadable file gives empty bytes, which would satisfy the two checks for absent
        // secrets; the check for the user's name fails in that case and keeps them meaningful.
        QFile file(kit->settings->settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(saved.contains("Ada Lovelace"));
    EXPECT_FALSE(saved.contains(FakeMakerSignIn::tokenFor(mail).toUtf8()));
    EXPECT_FALSE(saved.contains(ada.password.toUtf8()));
    EXPECT_TRUE(uploadACapture());
}

TEST_F(LoginWindowGuiTest, AWrongPasswordShowsTheServicesMessageAndKeepsTheWindow)
{
    knowAccount(mail, ada);
    window->showWithRegister(false);
    ASSERT_TRUE(gui::shown(*window));
    gui::click(form().emailField());
    gui::type(mail);
    gui::click(form().passField());
    gui::type("not-the-password");
    // Return in the password field submits the form just as the sign-in button does in the test
    // above.
    gui::key("Return");
    ASSERT_TRUE(waitUntil([this] { return !shownError().isEmpty(); }, 20000));
    EXPECT_EQ(shownError(), "Wrong e-mail or password");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tooltips.isEmpty());
    // The refused sign-in must leave no trace: no tooltip, the window still open and the account
    // still null.
    EXPECT_TRUE(kit->settings->accounts()->tavrilen()->isNull());
    // Switching forms hides the message again.
    gui::click(form().switchRegister());
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::RegistrationForm);
    EXPECT_TRUE(shownError().isEmpty());
}

TEST_F(LoginWindowGuiTest, TheFormRefusesWhatItCannotSendAndSaysWhy)
{
    window->show();
    ASSERT_TRUE(gui::shown(*window));
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::RegistrationForm);
    EXPECT_TRUE(form().userNameField()->isVisible());

    // An e-mail the rule refuses: nothing is sent.
    gui::click(form().userNameField());
    gui::type("Newbie");
    gui::click(form().emailField());
    // The part after the @ has no dot, which is enough for the rule to refuse it.
    gui::type("newbie@nodot");
    gui::click(form().passField());
    gui::type("long-enough");
    gui::click(form().registerButton());
    ASSERT_TRUE(waitUntil([this] { return !shownError().isEmpty(); }));
    EXPECT_EQ(shownError(), "This does not look like an e-mail address");

    // A field left empty.
    form().userNameField()->clear();
    // The bad e-mail is still in its field, so this message also shows that empty fields are
    // checked before the e-mail rule.
    gui::click(form().registerButton());
    EXPECT_EQ(shownError(), "Please fill in every field");

    // On the login form: Return with an empty e-mail does nothing, the button says what is missing.
    gui::click(form().switchLogin());
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::LoginForm);
    form().emailField()->clear();
    gui::click(form().passField());
    // Switching forms has hidden the earlier message, so an empty result here means that Return
    // itself raised none.
    gui::key("Return");
    EXPECT_TRUE(shownError().isEmpty());
    gui::click(form().signInButton());
    EXPECT_EQ(shownError(), "Please fill in every field");
    // Gives a request that was queued by mistake the time to arrive; without the pause the zero
    // could merely be too early. The count covers the whole test, the registration attempts
    // included.
    runEventsFor(300);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(LoginWindowGuiTest, EmailAddressesAreCheckedByTheFormsRule)
{
    // The cases pin the edges of the rule. The last label may have 10 letters (abcdefghij) but not
    // 11 or just 1. The final line feed matters because a pattern ending in $ would accept it, so
    // the whole text has to be matched.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"ada@example.com", true},
        {"a.b_c%d+e-f@mail-1.example.co", true},
        {"ada@example", false},
        {"ada@example.abcdefghijk", false},
        {"ada@example.abcdefghij", true},
        {"ada@@example.com", false},
        {"ada example@example.com", false},
        {"@example.com", false},
        {"ada@example.c", false},
        {"ada@example.com\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRAuthenticationWindow::validateEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST_F(LoginWindowGuiTest, ANewAccountIsConfirmedAndTheFormTurnsToSignIn)
{
    SecretWatch::addSecret("n3w-pass-word");
    LinkRecorder pages;
    // Replaces the stub browser set in SetUp, so the mail host's page is noted and not fetched.
    QDesktopServices::setUrlHandler("https", &pages, "open");
    window->show();
    ASSERT_TRUE(gui::shown(*window));
    gui::click(form().userNameField());
    gui::type("Newbie");
    gui::click(form().emailField());
    gui::type("newbie@mail.example.org");
    gui::click(form().passField());
    gui::type("n3w-pass-word");
    gui::key("Return");
    // The pointer is null until the form has made its dialog, so it is tested before its
    // visibility.
    ASSERT_TRUE(waitUntil([this] { return form().successDialog() && form().successDialog()->isVisible(); }, 20000))
        << shownError().toStdString();
    ASSERT_EQ(signIn.registrations().size(), 1);
    QMessageBox* dialog = form().successDialog();
    ASSERT_TRUE(gui::shown(*dialog));
    EXPECT_EQ(dialog->text(), "Your account is created");
    QPushButton* open = nullptr;
    for (QAbstractButton* button : dialog->buttons())
        if (button->text() == "Open mail.example.org")
            open = qobject_cast<QPushButton*>(button);
    ASSERT_TRUE(open);
    gui::click(open);
    ASSERT_TRUE(waitUntil([&] { return !pages.opened.isEmpty(); }));
    EXPECT_EQ(pages.opened, QList<QUrl>{QUrl("https://mail.example.org")});
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::LoginForm);
    // Registering signs nobody in: the form moves to login, but the account stays null until the
    // user signs in.
    EXPECT_TRUE(kit->settings->accounts()->tavrilen()->isNull());
    // The recorder lives in this test's body, so the handler that names it is removed before it
    // goes.
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(LoginWindowGuiTest, TheForgotPasswordLinkAndTheLogoOpenTheMakersPages)
{
    LinkRecorder pages;
    QDesktopServices::setUrlHandler("https", &pages, "open");
    window->showWithRegister(false);
    ASSERT_TRUE(gui::shown(*window));
    gui::click(form().forgotPasswordLabel());
    ASSERT_EQ(pages.opened.size(), 1);
    // The link and the logo lead to the same page, /welcome; the fragment alone tells them apart.
    QUrl recovery = kit->endpoints.url(TREndpoints::makerSite, "/welcome");
    recovery.setFragment("passwordRecovery");
    EXPECT_EQ(pages.opened[0], recovery);
    // The logo is recognised as the label that carries a pixmap. A second such label in the form
    // would make this search pick the last one found.
    TRLabel* logo = nullptr;
    for (TRLabel* label : form().findChildren<TRLabel*>())
        if (!label->pixmap().isNull())
            logo = label;
    ASSERT_TRUE(logo);
    // Only its lower left part lies inside the form.
    gui::pointAt(logo, QPoint(30, 100), {"click", "1"});
    ASSERT_EQ(pages.opened.size(), 2);
    EXPECT_EQ(pages.opened[1], kit->endpoints.url(TREndpoints::makerSite, "/welcome"));
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(LoginWindowGuiTest, TheChosenTabIgnoresThePointerAndTheOtherOneFollowsIt)
{
    window->showWithRegister(false);
    ASSERT_TRUE(gui::shown(*window));
    TRSwitchButton* login = form().switchLogin();
    TRSwitchButton* registration = form().switchRegister();
    EXPECT_TRUE(login->isButtonSelected());
    gui::hover(registration);
    EXPECT_EQ(registration->buttonState(), TRSwitchButton::Hovered);
    // Moving to another widget makes the pointer leave the tab, which must bring it back from
    // Hovered to Normal.
    gui::hover(form().emailField());
    EXPECT_EQ(registration->buttonState(), TRSwitchButton::Normal);
    gui::click(login); // chosen already: nothing happens
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::LoginForm);
    gui::click(registration);
    EXPECT_EQ(form().uistate(), TRAuthenticationForm::RegistrationForm);
    EXPECT_TRUE(registration->isButtonSelected());
    EXPECT_FALSE(login->isButtonSelected());
    gui::hover(form().fbLoginButton());
    EXPECT_TRUE(form().fbLoginButton()->isHovered());
}

// The click makes the handler open a sign-in window, whose page goes through the desktop's opener
// to the stub browser. The browser follows the redirects and hands the final address to the
// fixture's callback, which passes it to redirects or to the handler.
TEST_F(LoginWindowGuiTest, TheFacebookButtonSignsInThroughTheBrowserAndAnUploadFollows)
{
    const QString zoe = QStringLiteral("zoe@example.com");
    SecretWatch::addSecret(FakeMakerSignIn::tokenFor(zoe));
    // The account has an empty password because none is typed on this path. knowAccount is not
    // used, so the secret and the upload token are set by hand.
    signIn.setFacebookUser(zoe, {QString(), QStringLiteral("Zoe"), QStringLiteral("fb-9"), QString()});
    api.setToken(FakeMakerSignIn::tokenFor(zoe));
    window->showWithRegister(false);
    ASSERT_TRUE(gui::shown(*window));
    gui::click(form().fbLoginButton());
    // The login window goes away as the Facebook sign-in starts, not when it ends, so its closing
    // says nothing about success; the wait below watches the account.
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(waitUntil([this] { return !kit->settings->accounts()->tavrilen()->isNull(); }, 20000))
        << "pages visited: " << browser.visited().size();
    EXPECT_EQ(tooltips, QStringList{"Logged in"});
    EXPECT_EQ(keyringToken("Zoe"), FakeMakerSignIn::tokenFor(zoe));
    // The browser went through Facebook's dialog and the maker's page, and handed the scheme back.
    ASSERT_EQ(browser.handedOver().size(), 1);
    EXPECT_EQ(browser.handedOver()[0].scheme(), facebook->facebookScheme());
    // The sign-in window has closed.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "TROAuthWindow") {
            EXPECT_FALSE(top->isVisible());
        }
    }
    EXPECT_TRUE(uploadACapture());
}

} // namespace

#include "TRAuthenticationWindowGuiTest.moc"
