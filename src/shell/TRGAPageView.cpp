#include "shell/TRGAPageView.h"

TRGAPageView::TRGAPageView(const TRUploadEnvironment& requests, Page page)
    : m_requests(requests)
    , m_page(std::move(page))
{
}

TRGAPageView::~TRGAPageView() = default;

void TRGAPageView::start()
{
    if (m_request)
        return;
    TRServerHandler::start();
    m_request = TRHTTPRequest::make(m_requests, m_page.collector);
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setPostValue(QStringLiteral("1"), QStringLiteral("v"));
    m_request->setPostValue(m_page.propertyId, QStringLiteral("tid"));
    m_request->setPostValue(m_page.clientId, QStringLiteral("cid"));
    m_request->setPostValue(QStringLiteral("pageview"), QStringLiteral("t"));
    m_request->setPostValue(m_page.host, QStringLiteral("dh"));
    m_request->setPostValue(m_page.path, QStringLiteral("dp"));
    m_request->setPostValue(m_page.title, QStringLiteral("dt"));
    m_request->startWithSuccess([this](TRHTTPRequest&, const QByteArray&) { finish(); }, {},
                                [this](TRHTTPRequest&, const QByteArray&, const TRError&) { finish(); });
}

void TRGAPageView::finish()
{
    setActive(false);
    reportFinished();
}

void TRGAPageView::stop()
{
    if (m_request)
        m_request->cancel();
    TRServerHandler::stop();
}
