#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRServerHandler.h"

#include <QString>
#include <QUrl>

struct TRUploadEnvironment;

// A page view posted to the analytics collector (v, tid, cid, t=pageview, dh, dp, dt), queued in
// the request queue behind every other request. Nobody waits for its outcome. Main thread.
class TRGAPageView : public TRServerHandler {
    Q_OBJECT
public:
    struct Page {
        QUrl collector;
        QString propertyId;
        QString clientId;
        QString host; // dh
        QString path; // dp
        QString title; // dt
    };

    TRGAPageView(const TRUploadEnvironment& requests, Page page);
    ~TRGAPageView() override;

    int priority() const override { return lowPriority; }
    void start() override;
    void stop() override;

private:
    void finish();

    const TRUploadEnvironment& m_requests;
    const Page m_page;
    TRHTTPRequestPtr m_request;
};
