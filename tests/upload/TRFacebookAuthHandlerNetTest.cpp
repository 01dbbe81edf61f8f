// The Facebook sign-in through the maker's service, with a stub browser that follows Facebook's
// dialog and the maker's redirect page and hands the Facebook scheme back to the program.
#include "SecretWatch.h"
#include "SignInFixture.h"
#include "image/TRImage.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "support/StubBrowser.h"
#include "upload/TRFacebookAuthHandler.h"
#include "upload/TROAuthCatchRule.h"
#include "upload/TROAuthRedirects.h"

#include <QUrlQuery>
#include <QWindow>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

// Takes the sign-in from start() to a filled account and tries the ways it can go wrong. The
// handler gets a state from the fake service, asks the fixture's factory for a sheet and loads the
// dialog's address into it. The stub browser ends at an address with the Facebook scheme, which
// handOver offers to the waiting sheet and, if none takes it, to the handler. The handler then
// exchanges state and code for a token. Tests that need to stop in between keep the sheet from
// opening the browser.
const QString fbMail = QStringLiteral("zoe@example.com");
const FakeMakerSignIn::Account zoe{QString(), QStringLiteral("Zoë"), QStringLiteral("fb-9"), QString()};

// What became of a sheet, kept by the test after the sheet itself has gone.
struct SheetRecord {
    QUrl loaded;
    // Without a value until setSchemeToCatch is called, which tells a scheme never set from an
    // empty one.
    std::optional<QString> scheme;
    bool shown = false;
    bool hidden = false;
    // Points to the sheet while it exists and is null afterwards; the sheet's constructor and
    // destructor keep it so. Check it before use.
    TROAuthSheet* live = nullptr;
};

// The sheet as the window plays it, without the window: it catches by the rule and registers
// with the program's redirects; showing it opens its page in the stub browser.
class TestSheet : public TROAuthSheet {
public:
    TestSheet(TROAuthRedirects& redirects, StubBrowser& browser, std::shared_ptr<SheetRecord> record, bool openBrowser)
        : m_redirects(redirects)
        , m_browser(browser)
        , m_rule(QUrl("https://tavrilen.test/oauth/callback"))
        , m_record(std::move(record))
        , m_openBrowser(openBrowser)
    {
        m_record->live = this;
    }
    // Leaves the redirects even if hide() was never called, so that they keep no pointer to a
    // destroyed sheet. After a hide() this is a second sheetHidden for the same sheet.
    ~TestSheet() override
    {
        m_record->live = nullptr;
        m_redirects.sheetHidden(this);
    }

    void setSchemeToCatch(const QString& scheme) override
    {
        m_rule.setSchemeToCatch(scheme);
        m_record->scheme = scheme;
    }
    void setUrlToCatch(const QUrl& url) override { m_rule.setUrlToCatch(url); }
    void setUseFragmentInsteadOfQuery(bool use) override { m_rule.setUseFragmentInsteadOfQuery(use); }
    // An empty address: this sheet offers no address of its own to listen on.
    QUrl listenForRedirect(const QString&) override { return QUrl(); }
    // Only remembers the address. It is opened by showForWindow, so loadURL has to come first.
    void loadURL(const QUrl& address) override { m_record->loaded = address; }
    // Without a window it returns before anything is stored or registered: shown stays false, the
    // completion is dropped and no page opens.
    void showForWindow(QWindow* parent, Completion completion) override
    {
        if (!parent)
            return;
        m_record->shown = true;
        m_completion = std::move(completion);
        // Completion and registration come before the browser is opened, so that a redirect finds
        // both in place however soon it arrives.
        m_redirects.sheetShown(this);
        if (m_openBrowser)
            m_browser.open(m_record->loaded);
    }
    // Does nothing for a sheet that was not shown or is already hidden, so the completion runs
    // once at most. hidden is set before the completion is called, which stops a nested hide() at
    // the check above.
    void hide() override
    {
        if (m_record->hidden || !m_record->shown)
            return;
        m_record->hidden = true;
        m_redirects.sheetHidden(this);
        // The parameters are empty when the user cancelled and filled when offerURL caught the
        // redirect; the completion tells the two apart by that.
        if (m_completion)
            m_completion(m_params);
    }
    // An address that the rule does not catch is left for others and the sheet stays open. A
    // caught one is stored before hide(), because hide() passes it on.
    bool offerURL(const QUrl& address) override
    {
        const auto params = m_rule.catchURL(address);
        if (!params)
            return false;
        m_params = params;
        hide();
        return true;
    }

private:
    TROAuthRedirects& m_redirects;
    StubBrowser& m_browser;
    TROAuthCatchRule m_rule;
    std::shared_ptr<SheetRecord> m_record;
    const bool m_openBrowser;
    Completion m_completion;
    std::optional<Params> m_params;
};

class FacebookNetTest : public SignInFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, since the lines below use what it sets up, the pipeline
        // among it.
        SignInFixture::SetUp();
        SecretWatch::addSecret(FakeMakerSignIn::tokenFor(fbMail));
        signIn.setFacebookUser(fbMail, zoe);
        // The fake has to accept the token that this sign-in yields, or the upload after it would
        // be refused.
        api.setToken(FakeMakerSignIn::tokenFor(fbMail));
        handler = std::make_unique<TRFacebookAuthHandler>(
            pipeline->environment(), pipeline->manager(),
            [this] {
                // Each sheet gets a record of its own, so sheets.size() also counts how many were
                // made. sheetsOpenTheBrowser is read here, so a test must change it before the
                // sheet is created.
                sheets << std::make_shared<SheetRecord>();
                return std::make_unique<TestSheet>(redirects, browser, sheets.last(), sheetsOpenTheBrowser);
            },
            [this](const QString& text) { tooltips << text; });
        handler->setDeleg(&delegate);
        handler->setAuthWindow(&window);
    }
    void TearDown() override
    {
        // The handler was built on the pipeline and owns what refers to redirects, so it goes
        // before the base class takes the pipeline down.
        handler.reset();
        SignInFixture::TearDown();
    }
    // What the program does with an address handed to it: the waiting sheet first, then the
    // Facebook scheme's own action.
    void handOver(const QUrl& address)
    {
        if (!redirects.offerURL(address))
            handler->handleRedirectURL(address);
    }
    // A tavrilen account that is not null is what counts as signed in, and the tests wait for it.
    bool signedIn() const { return !kit.settings->accounts()->tavrilen()->isNull(); }

    // Declared before the handler and so destroyed after it, because a sheet's destructor still
    // calls redirects.
    TROAuthRedirects redirects;
    StubBrowser browser{[this](const QUrl& address) { handOver(address); }};
    QWindow window;
    QList<std::shared_ptr<SheetRecord>> sheets;
    bool sheetsOpenTheBrowser = true;
    QStringList tooltips;
    std::unique_ptr<TRFacebookAuthHandler> handler;
};

TEST_F(FacebookNetTest, TheFlowRunsThroughTheBrowserAndTheSchemeAndFillsTheAccount)
{
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return signedIn(); }, 20000))
        << "visited: " << browser.visited().size() << ", failures: " << delegate.failures.size();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0]->scheme, handler->facebookScheme());
    // Catching the redirect closed the sheet; nobody pressed anything.
    EXPECT_TRUE(sheets[0]->hidden);

    // The dialog's query reads back exactly, whatever the state holds.
    const QUrlQuery dialog(sheets[0]->loaded);
    const QStringList states = signIn.states();
    ASSERT_EQ(states.size(), 1);
    // Decoded fully, since the default form of queryItemValue may leave some escapes in place and
    // the comparison would then depend on the state's characters.
    EXPECT_EQ(dialog.queryItemValue("state", QUrl::FullyDecoded), states[0]);
    EXPECT_EQ(dialog.queryItemValue("client_id", QUrl::FullyDecoded), handler->appId());
    EXPECT_EQ(dialog.queryItemValue("scope", QUrl::FullyDecoded), "user_photos,email");
    EXPECT_EQ(dialog.queryItemValue("redirect_uri", QUrl::FullyDecoded), handler->baseURL().toString());
    QStringList keys;
    for (const auto& item : dialog.queryItems())
        keys << item.first;
    // The exact list, so that a further parameter or another order would show.
    EXPECT_EQ(keys, QStringList({"client_id", "redirect_uri", "scope", "state"}));
    EXPECT_EQ(handler->appId().size(), 15);

    const auto exchanges = signIn.tokenExchanges();
    ASSERT_EQ(exchanges.size(), 1);
    EXPECT_EQ(exchanges[0].value("state").toString(), states[0]);
    // The state stays at TokenRequested after success; it does not return to its starting value.
    EXPECT_EQ(handler->handlerState(), TRFacebookAuthHandler::TokenRequested);

    const auto account = kit.settings->accounts()->tavrilen();
    EXPECT_EQ(account->userName(), "Zoë");
    EXPECT_EQ(account->token(), FakeMakerSignIn::tokenFor(fbMail));
    EXPECT_EQ(account->email(), fbMail);
    EXPECT_EQ(account->userId(), "fb-9");
    EXPECT_EQ(tooltips, QStringList{"Logged in"});
    // The four notifications by which other parts of the program learn of the new account.
    for (const char* name : {"Update Upload services", "refresh tavrilen login view", "reload folders",
                             "show or hide login buttons at folder UI"})
        EXPECT_TRUE(posted.contains(name)) << name;
    EXPECT_EQ(delegate.calls(), 0); // a success is not reported to the delegate
    EXPECT_TRUE(kit.logText().contains("Facebook auth successful"));

    // An upload right after goes through with the new token.
    QImage pixels(32, 32, QImage::Format_RGB32);
    pixels.fill(Qt::darkGreen);
    auto image = std::make_shared<TRImage>(pixels);
    // Uses the account as the sign-in left it, which shows that the stored token works and not
    // merely that it was stored.
    ASSERT_TRUE(pipeline->manager().uploadObject(TRUploadObject::initWithImage(image, 1, kit.objects), 0));
    ASSERT_TRUE(waitForQueue());
    ASSERT_EQ(api.files().size(), 1);
}

TEST_F(FacebookNetTest, WithTheURLSchemesActiveTheDialogOpensInTheBrowserAloneAndTheSchemeCompletesIt)
{
    kit.settings->setURLSchemesActive(true);
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return !kit.workspace.opened.isEmpty(); }, 20000));
    // With the schemes active the dialog goes to the workspace instead of a sheet, so no sheet is
    // made.
    EXPECT_TRUE(sheets.isEmpty());
    EXPECT_TRUE(handler->awaitsRedirect());
    // A redirect that lacks the code does nothing.
    const QUrl dialog = kit.workspace.opened[0];
    QUrl onlyCode(handler->facebookScheme() + "://authorize/");
    // The code without a state: the handler cannot tie it to its flow, so it asks for no token and
    // goes on waiting.
    onlyCode.setQuery("code=x");
    handOver(onlyCode);
    runEventsFor(200);
    EXPECT_TRUE(signIn.tokenExchanges().isEmpty());
    EXPECT_TRUE(handler->awaitsRedirect());

    // The fake workspace only noted the address, so the test opens the dialog itself. With no
    // sheet waiting, handOver passes the redirect to the handler.
    browser.open(dialog);
    ASSERT_TRUE(waitUntil([this] { return signedIn(); }, 20000));
    EXPECT_FALSE(kit.workspace.offMainThread);
    // One exchange in all, so the incomplete redirect caused none.
    EXPECT_EQ(signIn.tokenExchanges().size(), 1);
}

TEST_F(FacebookNetTest, OnlyTheRunningFlowsOwnStateIsAcceptedAndOnlyOnce)
{
    // Before any flow, a redirect is nobody's.
    QUrl forged(handler->facebookScheme() + "://authorize/");
    forged.setQuery("state=made-up&code=attacker-code");
    // No flow has started, so there is no state that this redirect could match.
    handOver(forged);

    // Holds the flow at its waiting point; with the browser open it would finish before the other
    // redirects are tried.
    sheetsOpenTheBrowser = false;
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return handler->awaitsRedirect(); }, 20000));
    ASSERT_EQ(sheets.size(), 1);
    // Another state, as a page would send to sign the user in to its own account.
    handOver(forged);
    // The same wrong state once more, this time past the sheet and the address parsing, so the
    // state check itself has to refuse it.
    handler->facebookReturnedState("made-up", "attacker-code");
    runEventsFor(300);
    EXPECT_TRUE(signIn.tokenExchanges().isEmpty());
    // The sheet took the address of its scheme, but the flow still waits for its own.
    EXPECT_TRUE(handler->awaitsRedirect()) << "a forged redirect ended the real flow";

    // The real one, then the same once more.
    QList<QUrl> handed;
    // This browser keeps the final address instead of handing it over, which leaves the moment of
    // delivery to the test.
    StubBrowser recorder([&](const QUrl& address) { handed << address; });
    recorder.open(sheets[0]->loaded);
    ASSERT_TRUE(waitUntil([&] { return handed.size() == 1; }, 20000));
    handOver(handed[0]);
    ASSERT_TRUE(waitUntil([this] { return signedIn(); }, 20000));
    handOver(handed[0]);
    // Used up once, the redirect must be refused on both routes, through handOver and straight at
    // the handler.
    handler->handleRedirectURL(handed[0]);
    runEventsFor(300);
    EXPECT_EQ(signIn.tokenExchanges().size(), 1);
    EXPECT_TRUE(kit.logText().contains("Facebook redirect refused"));
    // What the attacker holds never reached the service.
    for (const auto& exchange : signIn.tokenExchanges())
        EXPECT_NE(exchange.value("code").toString(), "attacker-code");
}

TEST_F(FacebookNetTest, ASecondSignInStartedWhileOneIsOpenCancelsTheFirst)
{
    sheetsOpenTheBrowser = false;
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return handler->awaitsRedirect(); }, 20000));
    ASSERT_EQ(sheets.size(), 1);
    // The first dialog's redirect, held until later.
    QList<QUrl> handed;
    StubBrowser recorder([&](const QUrl& address) { handed << address; });
    recorder.open(sheets[0]->loaded);
    ASSERT_TRUE(waitUntil([&] { return handed.size() == 1; }, 20000));

    handler->start();
    // No events have run since start(), so the first sheet has to be hidden within that call.
    EXPECT_TRUE(sheets[0]->hidden) << "the first sheet stayed open";
    ASSERT_TRUE(waitUntil([this] { return sheets.size() == 2 && handler->awaitsRedirect(); }, 20000));
    // The redirects must wait for the second sheet; a first sheet still registered would take
    // addresses meant for the new flow.
    EXPECT_EQ(redirects.waitingSheet(), sheets[1]->live);
    // The first flow's redirect is no longer good.
    handOver(handed[0]);
    // Leaves time for a wrong token request to arrive before its absence is checked.
    runEventsFor(300);
    EXPECT_TRUE(signIn.tokenExchanges().isEmpty());
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(delegate.calls(), 0); // a cancelled flow ends quietly

    // The second dialog goes through the fixture's browser, which does hand the redirect over, so
    // the new flow completes.
    browser.open(sheets[1]->loaded);
    ASSERT_TRUE(waitUntil([this] { return signedIn(); }, 20000));
    EXPECT_EQ(signIn.tokenExchanges().size(), 1);
}

TEST_F(FacebookNetTest, CancellingTheSheetEndsTheFlowQuietlyAndItsRedirectIsRefusedAfterwards)
{
    sheetsOpenTheBrowser = false;
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return handler->awaitsRedirect(); }, 20000));
    QList<QUrl> handed;
    StubBrowser recorder([&](const QUrl& address) { handed << address; });
    recorder.open(sheets[0]->loaded);
    ASSERT_TRUE(waitUntil([&] { return handed.size() == 1; }, 20000));
    // live is a bare pointer that is null once the sheet is gone, so it is checked before the call
    // through it.
    ASSERT_TRUE(sheets[0]->live);
    sheets[0]->live->hide(); // the user presses Cancel
    // Checked without running events: the completion with empty parameters ends the flow at once.
    EXPECT_FALSE(handler->awaitsRedirect());
    handler->handleRedirectURL(handed[0]);
    runEventsFor(300);
    EXPECT_TRUE(signIn.tokenExchanges().isEmpty());
    // A cancel by the user is not told to the delegate as a failure.
    EXPECT_EQ(delegate.calls(), 0);
}

TEST_F(FacebookNetTest, AStateAnswerWithAnyResultOpensTheDialogAndOneWithoutResultFails)
{
    // The value of result does not matter here, only that it is present: false together with a
    // state still opens the dialog.
    signIn.setStateReply(
        [](const HttpsFakeRequest&) { return HttpsFakeReply::json(R"({"result":false,"state":"plain-state"})"); });
    sheetsOpenTheBrowser = false;
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return sheets.size() == 1; }, 20000));
    EXPECT_EQ(QUrlQuery(sheets[0]->loaded).queryItemValue("state"), "plain-state");

    signIn.setStateReply(
        [](const HttpsFakeRequest&) { return HttpsFakeReply::json(R"({"error":7,"error_description":"Try later"})"); });
    // Starts while the first flow is still waiting. The delegate hears of the refused state
    // request, not of the flow that was replaced.
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return delegate.failures.size() == 1; }, 20000));
    EXPECT_EQ(delegate.failures[0].message, "Try later");
    EXPECT_EQ(delegate.failures[0].code, 7);
    // Still the sheet of the first flow: without a state there is no dialog to show.
    EXPECT_EQ(sheets.size(), 1);

    signIn.setStateReply([](const HttpsFakeRequest&) { return HttpsFakeReply::json("not json"); });
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return delegate.failures.size() == 2; }, 20000));
    EXPECT_EQ(delegate.failures[1].message, "Failed to deserialize answer");
    // An answer that cannot be read has no number of its own, so it is reported with -1.
    EXPECT_EQ(delegate.failures[1].code, -1);
}

TEST_F(FacebookNetTest, ARefusedTokenExchangeFailsAndLeavesTheAccountAlone)
{
    // The answer carries two texts. The delegate gets error_description and the log holds
    // description, so mixing them up would fail one of the checks below.
    signIn.setFacebookTokenReply([](const HttpsFakeRequest&) {
        return HttpsFakeReply::json(
            R"({"result":false,"error":31,"error_description":"Facebook said no","description":"expired code"})");
    });
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return delegate.failures.size() == 1; }, 20000));
    EXPECT_EQ(delegate.failures[0].message, "Facebook said no");
    EXPECT_EQ(delegate.failures[0].code, 31);
    EXPECT_FALSE(signedIn());
    EXPECT_TRUE(tooltips.isEmpty());
    EXPECT_TRUE(kit.logText().contains("expired code"));

    signIn.setFacebookTokenReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json(R"({"result":true})");
        // The reply breaks off early, so it counts as a failed query and not as an answer that
        // could not be read, which has another message.
        reply.cutAfter = 2;
        return reply;
    });
    handler->start();
    ASSERT_TRUE(waitUntil([this] { return delegate.failures.size() == 2; }, 20000));
    EXPECT_EQ(delegate.failures[1].message, "Failed to send query");
    EXPECT_EQ(delegate.failures[1].code, -1);
    // Neither kind of failure may leave an account behind.
    EXPECT_FALSE(signedIn());
}

TEST_F(FacebookNetTest, WithoutAWindowNoSheetShowsAndNothingIsOpened)
{
    handler->setAuthWindow(nullptr);
    handler->start();
    // The sheet is still made; it is showForWindow that turns back when it gets no window.
    ASSERT_TRUE(waitUntil([this] { return sheets.size() == 1; }, 20000));
    runEventsFor(300);
    EXPECT_FALSE(sheets[0]->shown);
    EXPECT_TRUE(browser.visited().isEmpty());
}

} // namespace
