#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class TRFeedbackDelegate;
struct TRUploadEnvironment;

// Sends the user's message to the maker's support ("/feedback") with what support needs to
// answer it: the reply address, the services the user has set up, the device facts, the
// settings as settings.json holds them and, when the user agrees, the activity and error logs.
// No secret goes along: the access token is left out (support reads these messages; the
// address identifies the user), and every web address in the logs loses its query, where
// signatures and tokens travel. The user is thanked, or told that it failed; the delegate
// hears the outcome. Runs behind logins and uploads in the queue.
class TRFeedbackHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    TRFeedbackHandler(const TRUploadEnvironment& environment, const QString& message, const QString& email,
                      bool withLogs);
    ~TRFeedbackHandler() override;

    // Must outlive the handler.
    void setFeedbackDelegate(TRFeedbackDelegate* delegate) { m_delegate = delegate; }

    int priority() const override { return lowPriority; }
    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;

    // The request's parameters.
    QJsonObject setupRequest() const;
    // The names of the services set up, in the order support reads them.
    QStringList authorizedServices() const;
    // The log's entries with the secrets a text may carry taken out.
    QJsonArray scrubbed(const QJsonArray& entries) const;
    // The settings as the file holds them, without anything that is or carries a secret: a
    // value under a name that says token, secret or password (a token the keyring refused waits
    // in the file), and the query of every web address.
    QJsonObject scrubbedSettings(const QJsonObject& settings) const;

private:
    void replied(const QByteArray& body);
    void failed(const TRError& error);
    void tell(bool sent);

    const TRUploadEnvironment& m_environment;
    const QString m_message;
    const QString m_email;
    const bool m_logsEnabled;
    TRFeedbackDelegate* m_delegate = nullptr;
    TRHTTPRequestPtr m_request;
};
