#pragma once

#include "platform/TRKeychain.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

class TREndpoints;
class TRServerRequestAuthDelegate;
struct TRUploadEnvironment;

// The e-mail and password sign-in to the maker's service ("/login"). A granted answer fills
// the maker's account (user name and token in the keyring, id, e-mail and avatar in the
// settings) and tells the delegate; a refused one posts the form's message and tells the
// delegate why. It goes ahead of every upload in the queue. Main thread.
class TRAuthentificationHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    static inline const QString stringsTable = QStringLiteral("AuthenticationWindow");
    // The service's code for a wrong password.
    static constexpr int wrongCredentialsCode = 100;

    TRAuthentificationHandler(const TRUploadEnvironment& environment, const QString& mail, const QString& pass);
    ~TRAuthentificationHandler() override;

    void start() override;
    void stop() override;
    int priority() const override { return highPriority; }
    bool isSingle() const override { return true; }
    TRProgress currentProgress() const override;

    QString mail() const { return m_mail; }
    // The "device_info" of the request.
    QJsonObject getDeviceObject() const;

    // What a granted sign-in does to the maker's account, from the service's answer: not null,
    // the user's name, the token, id and e-mail, and the avatar unless it is missing or the
    // service's default one; then the settings are saved. Fails, changing nothing, when the
    // keyring does not take the token.
    static TRKeychain::Result fillAccount(const TRUploadEnvironment& environment, const QJsonObject& answer);
    // The form's text for a refused answer: by its "error" 406, 100 or 10, else "Unknown error".
    static QString messageForError(const QJsonObject& answer);
    // The avatar the service gives users who have none.
    static QUrl defaultAvatarURL(const TREndpoints& endpoints);
    // Tells the login form.
    static void postFormMessage(const TRUploadEnvironment& environment, const QString& message);

private:
    void setupRequest();
    void replied(const QByteArray& body);
    void connectionFailed(const TRError& error);
    void finish();
    TRServerRequestAuthDelegate* authDelegate() const;

    const TRUploadEnvironment& m_environment;
    const QString m_mail;
    QString m_pass;
    TRHTTPRequestPtr m_request;
};
