#pragma once

#include "upload/TRProgressItem.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <QNetworkReply>
class TRCloudAppChallenge;
class TRSettingsManager;
struct TRUploadEnvironment;

// Checks the CloudApp e-mail and password just put into the account by reading the account
// record (GET /account on the API host, answering its challenges). Success: the e-mail as
// CloudApp spells it becomes the account's user name. Any failure (refused, not the record,
// no connection) ends with the error block; exactly one block runs. Main thread.
class TRCloudAppAuth : public QObject, public TRProgressItem {
    Q_OBJECT
public:
    TRCloudAppAuth(const TRUploadEnvironment& environment, std::function<void()> success,
                   std::function<void()> error, QObject* parent = nullptr);
    ~TRCloudAppAuth() override;

    void start();
    void stop();
    bool isActive() const { return m_reply != nullptr; }
    TRProgress currentProgress() const override;
    // Challenges answered for the last request.
    int answered() const;

private:
    void finished();
    void end(bool succeeded);

    const TRUploadEnvironment& m_environment;
    std::function<void()> m_success;
    std::function<void()> m_error;
    TRCloudAppChallenge* m_challenge = nullptr;
    QPointer<QNetworkReply> m_reply;
};
