#pragma once

#include "upload/TRServerHandler.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

struct TRUploadEnvironment;

// The limited team-member token request of TRAdditionalRequestsHandler, prepared but never
// sent: it has no answer handling of its own. Started, it has nothing to do and finishes at
// once, so it never waits in the queue. Nothing in the program makes one yet.
class TRLimitedTokenRequest : public TRServerHandler {
    Q_OBJECT
public:
    TRLimitedTokenRequest(const TRUploadEnvironment& environment, const QString& serviceName, const QString& token);

    // Where and what it would send.
    QUrl url() const { return m_url; }
    QJsonObject query() const { return m_query; }
    QJsonObject deviceInfo() const { return m_query.value(QStringLiteral("device_info")).toObject(); }

    void start() override;

private:
    const QUrl m_url;
    const QJsonObject m_query;
};
