#pragma once

#include "support/StubBrowser.h"
#include "upload/TRLoopbackRedirectListener.h"
#include "upload/TROAuthCatchRule.h"
#include "upload/TROAuthSheet.h"

#include <memory>

namespace tavrilen::test {

// The sign-in sheet as the program's window plays it, for tests without widgets: the page goes
// to a stub browser (which follows the provider's redirects), the redirect comes back on the
// loopback listener or is handed over as the program's URL scheme would hand it (the maker's
// handOver), and the catch rule decides.
struct BrowserSheets;

class BrowserSheet : public TROAuthSheet {
public:
    explicit BrowserSheet(StubBrowser& browser, BrowserSheets* owner = nullptr);
    ~BrowserSheet() override;

    void setSchemeToCatch(const QString& scheme) override { m_rule.setSchemeToCatch(scheme); }
    void setUrlToCatch(const QUrl& url) override { m_rule.setUrlToCatch(url); }
    void setUseFragmentInsteadOfQuery(bool use) override { m_rule.setUseFragmentInsteadOfQuery(use); }
    QUrl listenForRedirect(const QString& path) override;
    void loadURL(const QUrl& address) override { m_loaded = address; }
    void showForWindow(QWindow* parent, Completion completion) override;
    void hide() override;
    bool offerURL(const QUrl& address) override;

    QUrl loaded() const { return m_loaded; }
    bool isWaiting() const { return m_waiting; }

private:
    StubBrowser& m_browser;
    BrowserSheets* m_owner;
    TROAuthCatchRule m_rule{QUrl(QStringLiteral("https://tavrilen.test/oauth/callback"))};
    TRLoopbackRedirectListener m_listener;
    QUrl m_loaded;
    Completion m_done;
    std::optional<Params> m_caught;
    bool m_waiting = false;
};

// Makes the sheets of the sign-ins and keeps the newest, to which the browser hands the
// addresses of other schemes (as the desktop hands them to the program).
struct BrowserSheets {
    BrowserSheets();
    std::unique_ptr<TROAuthSheet> make();

    StubBrowser browser;
    BrowserSheet* newest = nullptr;
    int made = 0;
};

} // namespace tavrilen::test
