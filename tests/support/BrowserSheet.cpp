#include "support/BrowserSheet.h"

#include <QMetaObject>

namespace tavrilen::test {

BrowserSheet::BrowserSheet(StubBrowser& browser, BrowserSheets* owner)
    : m_browser(browser)
    , m_owner(owner)
{
    QObject::connect(&m_listener, &TRLoopbackRedirectListener::redirected, &m_listener,
                     [this](const QUrl& address) { offerURL(address); });
}

BrowserSheet::~BrowserSheet()
{
    if (m_owner && m_owner->newest == this)
        m_owner->newest = nullptr;
}

QUrl BrowserSheet::listenForRedirect(const QString& path)
{
    const QUrl redirect
        = m_listener.listen(path, [this](const QUrl& address) { return m_rule.catchURL(address).has_value(); });
    if (redirect.isEmpty())
        return redirect;
    m_rule.setSchemeToCatch(std::nullopt);
    m_rule.setUrlToCatch(redirect);
    return redirect;
}

void BrowserSheet::showForWindow(QWindow*, Completion completion)
{
    m_done = std::move(completion);
    m_caught.reset();
    m_waiting = true;
    const QUrl page = m_loaded;
    QMetaObject::invokeMethod(&m_browser, [this, page] { m_browser.open(page); }, Qt::QueuedConnection);
}

void BrowserSheet::hide()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_listener.close();
    if (const Completion done = std::exchange(m_done, {}))
        done(m_caught);
}

bool BrowserSheet::offerURL(const QUrl& address)
{
    if (!m_waiting)
        return false;
    m_caught = m_rule.catchURL(address);
    if (!m_caught)
        return false;
    hide();
    return true;
}

BrowserSheets::BrowserSheets()
    : browser([this](const QUrl& address) {
        if (newest)
            newest->offerURL(address);
    })
{
}

std::unique_ptr<TROAuthSheet> BrowserSheets::make()
{
    auto sheet = std::make_unique<BrowserSheet>(browser, this);
    newest = sheet.get();
    ++made;
    return sheet;
}

} // namespace tavrilen::test
