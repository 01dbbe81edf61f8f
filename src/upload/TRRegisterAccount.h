#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QString>

struct TRUploadEnvironment;

// Creates an account with the maker's service ("/register"). The outcome reaches the login
// form through its notifications and the user through the notification window; nobody is
// told directly. A registration missing its user name, e-mail or password sends nothing and
// finishes as failed at once. Runs behind logins and uploads in the queue. Main thread.
class TRRegisterAccount : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    // The service's codes of a refused registration.
    static constexpr int invalidDataCode = 101;
    static constexpr int emailInUseCode = 414;

    TRRegisterAccount(const TRUploadEnvironment& environment, const QString& email, const QString& password,
                      const QString& userName);
    ~TRRegisterAccount() override;

    void start() override;
    void stop() override;
    int priority() const override { return lowPriority; }
    TRProgress currentProgress() const override;

private:
    bool setupRegisterRequest();
    void replied(const QByteArray& body);
    void connectionFailed(const TRError& error);
    void notify(const QString& english, const QString& russian);

    const TRUploadEnvironment& m_environment;
    const QString m_email;
    QString m_password;
    const QString m_userName;
    TRHTTPRequestPtr m_request;
};
