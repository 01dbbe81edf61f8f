// The sign-in window that stands in for an in-app browser: the page opens in the (stub) browser,
// the redirect comes back on the loopback listener or through the program's URL schemes, and
// Cancel or a second sign-in ends it without parameters.
#include "SignInGuiKit.h"
#include "foundation/TREndpoints.h"
#include "platform/TRDesktopWorkspace.h"
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "support/QtPrinters.h"
#include "support/StubBrowser.h"
#include "support/TestEnvironment.h"
#include "upload/TROAuthRedirects.h"
#include "upload/ui/TROAuthWindow.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tavrilen::test;
namespace gui = tavrilen::test::SignInGui;

namespace {

using Params = TROAuthSheet::Params;

// Notes the pages without loading them, so the provider addresses used with it need not exist. The
// slot is found by its name, open.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Gives each test a parent window, a fake provider and one redirects object shared by its sheets.
// That sharing is what lets a second sheet displace the first.
class OAuthWindowGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xdotool is needed (tools/deps)";
        ASSERT_TRUE(server.isRunning());
        // The browser trusts the fake's certificate authority, as the program's requests do.
        TREndpoints trust;
        // The override map is empty, so no address changes; the file is applied for the sake of
        // installTrust below.
        ASSERT_TRUE(trust.applyOverrideFile(HttpsFake::writeEndpointsFile(freshHome() + "/endpoints", {})));
        trust.installTrust();
        // A provider's authorisation page: it sends the browser back to the redirect it was given.
        server.on("GET", "/authorize", [](const HttpsFakeRequest& request) {
            QUrl back(request.params.value("redirect_uri"));
            QUrlQuery query;
            // Encoded by hand because QUrlQuery leaves a plus sign as it is, and a reader of form
            // data takes that for a space. c0de+/= travels as c0de%2B%2F%3D and must come back
            // unchanged.
            query.addQueryItem("code", QString::fromLatin1(QUrl::toPercentEncoding("c0de+/=")));
            query.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(request.params.value("state"))));
            back.setQuery(query);
            HttpsFakeReply reply;
            reply.status = 302;
            reply.headers.append({"Location", back.toString(QUrl::FullyEncoded).toUtf8()});
            return reply;
        });
        parent.setWindowTitle("Preferences");
        parent.resize(500, 400);
        // The sheets are given parent.windowHandle(), which is null until the widget has a native
        // window, so the parent is shown before any test body runs.
        parent.show();
        ASSERT_TRUE(gui::shown(parent));
    }
    // Also covers a test that an assertion ended before its own unsetUrlHandler; the handler would
    // otherwise outlast it in the process.
    void TearDown() override { QDesktopServices::unsetUrlHandler("https"); }

    QUrl providerPage(const QUrl& redirect, const QString& state)
    {
        QUrl page = server.url("/authorize");
        QUrlQuery query;
        // The redirect is itself a URL inside a query, so its reserved characters are encoded to
        // keep it one value; the same holds for the & in the state st&te+1.
        query.addQueryItem("redirect_uri", QString::fromLatin1(QUrl::toPercentEncoding(redirect.toString())));
        query.addQueryItem("state", QString::fromLatin1(QUrl::toPercentEncoding(state)));
        page.setQuery(query);
        return page;
    }
    std::unique_ptr<TROAuthWindow> makeSheet()
    {
        return std::make_unique<TROAuthWindow>(redirects, desktop, QUrl("https://tavrilen.test/oauth/callback"));
    }

    HttpsFake server;
    TRDesktopWorkspace desktop;
    TROAuthRedirects redirects;
    QWidget parent;
    // The result of offerURL is dropped, since no second taker exists here as the Facebook handler
    // does in the login tests.
    StubBrowser browser{[this](const QUrl& address) { redirects.offerURL(address); }};
};

TEST_F(OAuthWindowGuiTest, TheBrowserComesBackOnTheLoopbackListenerWithTheParameters)
{
    QDesktopServices::setUrlHandler("https", &browser, "open");
    auto sheet = makeSheet();
    // Comes before loadURL because the provider's page must carry the address that the listener
    // returns, port included.
    const QUrl redirect = sheet->listenForRedirect("/auth");
    ASSERT_EQ(redirect.host(), "127.0.0.1");
    sheet->loadURL(providerPage(redirect, "st&te+1"));
    // The outer optional tells whether the callback ran, the inner one whether it brought
    // parameters; a cancel gives an outer value that holds an empty inner one.
    std::optional<std::optional<Params>> delivered;
    sheet->showForWindow(parent.windowHandle(), [&](const std::optional<Params>& params) { delivered = params; });
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }, 20000));
    ASSERT_TRUE(delivered->has_value());
    EXPECT_EQ(**delivered, Params({{"code", "c0de+/="}, {"state", "st&te+1"}}));
    EXPECT_FALSE(sheet->isVisible());
    // The browser shows the page that says to go back.
    ASSERT_TRUE(waitUntil([this] { return browser.ended() == 1; }));
    EXPECT_EQ(browser.lastStatus(), 200);
    EXPECT_EQ(redirects.waitingSheet(), nullptr);
    // Nobody listens there any more.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_FALSE(late.waitForConnected(2000));
}

TEST_F(OAuthWindowGuiTest, CancelEndsItWithNothingAndAScreenshotIsKept)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler("https", &pages, "open");
    auto sheet = makeSheet();
    sheet->setSchemeToCatch("tvrln");
    const QUrl page("https://provider.test/authorize?client_id=1&state=abc");
    // Only sets the page: it opens once showForWindow has a parent, as the test without a parent
    // shows.
    sheet->loadURL(page);
    int calls = 0;
    // Starts with a value, so that finding it empty later proves the callback delivered nothing,
    // and not that it never ran.
    std::optional<Params> delivered = Params{{"not", "called"}};
    sheet->showForWindow(parent.windowHandle(), [&](const std::optional<Params>& params) {
        ++calls;
        delivered = params;
    });
    ASSERT_TRUE(gui::shown(*sheet));
    EXPECT_EQ(pages.opened, QList<QUrl>{page});
    EXPECT_EQ(sheet->findChild<QLineEdit*>("address")->text(), page.toString());
    // Over its parent.
    EXPECT_TRUE(parent.frameGeometry().contains(sheet->geometry().center()));
    EXPECT_TRUE(gui::keepScreenshot(*sheet, "oauth-window.png"));

    // Open again, then an address of another scheme that the sheet lets pass.
    gui::click(sheet->findChild<QPushButton*>("openAgain"));
    EXPECT_EQ(pages.opened.size(), 2);
    EXPECT_FALSE(redirects.offerURL(QUrl("https://provider.test/done?code=1")));
    EXPECT_FALSE(redirects.offerURL(QUrl("tvrln://boxcom/auth"))); // no parameters: no match
    EXPECT_TRUE(sheet->isVisible());

    gui::click(sheet->findChild<QPushButton*>("cancel"));
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_FALSE(delivered.has_value());
    EXPECT_FALSE(sheet->isVisible());
    // Once ended, nothing more reaches its owner.
    EXPECT_FALSE(redirects.offerURL(QUrl("tvrln://boxcom/auth?code=1")));
    // Hiding a sheet that has already ended must not call its owner again; the count stays at 1.
    sheet->hide();
    EXPECT_EQ(calls, 1);
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(OAuthWindowGuiTest, ASchemeHandedToTheProgramEndsTheSheetWaitingForIt)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler("https", &pages, "open");
    auto sheet = makeSheet();
    sheet->setSchemeToCatch("tvrln");
    // Parameters are now read after the # only, so the address with its token in the query is
    // refused and the sheet goes on waiting.
    sheet->setUseFragmentInsteadOfQuery(true);
    sheet->loadURL(QUrl("https://provider.test/authorize"));
    std::optional<std::optional<Params>> delivered;
    sheet->showForWindow(parent.windowHandle(), [&](const std::optional<Params>& params) { delivered = params; });
    EXPECT_FALSE(redirects.offerURL(QUrl("tvrln://yandex/auth?access_token=in-query")));
    EXPECT_TRUE(redirects.offerURL(QUrl("tvrln://yandex/auth#access_token=t0k&expires_in=60")));
    // Checked without a wait: the callback has run by the time offerURL returns.
    ASSERT_TRUE(delivered.has_value());
    EXPECT_EQ(*delivered, Params({{"access_token", "t0k"}, {"expires_in", "60"}}));
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(OAuthWindowGuiTest, ASecondSignInCancelsTheFirstAndTheWindowsCloseButtonIsACancel)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler("https", &pages, "open");
    auto first = makeSheet();
    first->setSchemeToCatch("tvrln");
    first->loadURL(QUrl("https://provider.test/one"));
    int firstCalls = 0;
    std::optional<Params> firstGot = Params{};
    first->showForWindow(parent.windowHandle(), [&](const std::optional<Params>& params) {
        ++firstCalls;
        firstGot = params;
    });
    auto second = makeSheet();
    second->setSchemeToCatch("tvrln");
    second->loadURL(QUrl("https://provider.test/two"));
    std::optional<std::optional<Params>> secondGot;
    second->showForWindow(parent.windowHandle(), [&](const std::optional<Params>& params) { secondGot = params; });
    // The first sheet ended inside the second one's showForWindow, so this is checked at once. It
    // got an empty result, as from Cancel.
    EXPECT_EQ(firstCalls, 1);
    EXPECT_FALSE(firstGot.has_value());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(redirects.waitingSheet(), second.get());
    // The redirect now belongs to the second.
    EXPECT_TRUE(redirects.offerURL(QUrl("tvrln://boxcom/auth?code=2")));
    EXPECT_EQ(firstCalls, 1);
    ASSERT_TRUE(secondGot.has_value());
    EXPECT_EQ(*secondGot, Params({{"code", "2"}}));

    // Closed by the window manager, a sheet ends as by Cancel.
    auto third = makeSheet();
    third->loadURL(QUrl("https://provider.test/three"));
    std::optional<std::optional<Params>> thirdGot;
    third->showForWindow(parent.windowHandle(), [&](const std::optional<Params>& params) { thirdGot = params; });
    ASSERT_TRUE(gui::shown(*third));
    // Accepted, so that a quit, which closes every window first, is not stopped by a sheet.
    EXPECT_TRUE(third->close());
    ASSERT_TRUE(thirdGot.has_value());
    EXPECT_FALSE(thirdGot->has_value());
    EXPECT_FALSE(third->isVisible());
    QDesktopServices::unsetUrlHandler("https");
}

TEST_F(OAuthWindowGuiTest, WithoutAParentNothingShowsAndNothingOpens)
{
    PageRecorder pages;
    QDesktopServices::setUrlHandler("https", &pages, "open");
    auto sheet = makeSheet();
    sheet->loadURL(QUrl("https://provider.test/authorize"));
    bool called = false;
    // Without a parent the callback is not run even with an empty result, so an owner cannot count
    // on being told.
    sheet->showForWindow(nullptr, [&](const std::optional<Params>&) { called = true; });
    runEventsFor(200);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(pages.opened.isEmpty());
    EXPECT_EQ(redirects.waitingSheet(), nullptr);
    // Even the callback address that the sheet was built with is refused, because no sheet is
    // waiting.
    EXPECT_FALSE(redirects.offerURL(QUrl("https://tavrilen.test/oauth/callback?code=1")));
    EXPECT_FALSE(called);
    QDesktopServices::unsetUrlHandler("https");
}

} // namespace

#include "TROAuthWindowGuiTest.moc"
