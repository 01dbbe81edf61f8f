#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QString>
#include <QUrl>

struct TRUploadEnvironment;

// Told whether a newer version of the program is out.
class TRUpdateCheckerDelegate {
public:
    virtual ~TRUpdateCheckerDelegate() = default;
    virtual void updateCheckerNeedUpdateTo(const QString& version, const QUrl& url, const QUrl& infoURL) = 0;
    virtual void updateCheckerLatestVersion() { }
};

// Asks the maker's site which version is the latest ("static/macupdate/update.json") and tells
// the delegate whether the running one is older. Nothing in the program starts it yet.
class TRUpdateCheckerHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    explicit TRUpdateCheckerHandler(const TRUploadEnvironment& environment);
    ~TRUpdateCheckerHandler() override;

    // The delegate must outlive the handler.
    void setDelegate(TRUpdateCheckerDelegate* delegate) { m_delegate = delegate; }
    void start() override;
    void stop() override;
    int priority() const override { return lowPriority; }
    TRProgress currentProgress() const override;

private:
    void replied(const QByteArray& body);

    const TRUploadEnvironment& m_environment;
    TRUpdateCheckerDelegate* m_delegate = nullptr;
    TRHTTPRequestPtr m_request;
};
