#pragma once

#include "upload/TRBrowserSignIn.h"
#include "upload/TROAuthSheet.h"
#include "upload/services/box/TRBoxComClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

class QWindow;
struct TRUploadEnvironment;

// Signs the user in to Box with the authorisation-code flow. Box's page opens in the user's
// browser with a one-time state; Box sends the browser to the address registered for the
// program ("tvrln://boxcom/"), which comes back through the program's URL scheme to the page
// that started the sign-in and on to goOnWithState(). Without the program's schemes a sign-in
// sheet catches the redirect instead. The code is taken only with this sign-in's state, kept in
// memory only and traded for the tokens; the user's name is read with the access token. Only then
// is the Box account written: name, tokens (in the keyring), expiry a minute before Box's own.
// Made per attempt by the Box page.
class TRBoxComAuth : public QObject {
    Q_OBJECT
public:
    static inline const QString scheme = QStringLiteral("tvrln");
    static inline const QString logName = QStringLiteral("Boxcom auth");

    // Signed in, or why not (empty when the user cancelled or the answer held nothing).
    using Done = std::function<void(bool signedIn, const QString& error)>;
    using SheetMaker = std::function<std::unique_ptr<TROAuthSheet>()>;

    TRBoxComAuth(const TRUploadEnvironment& environment, TRBoxComClientSource client, SheetMaker makeSheet,
                 QObject* parent = nullptr);
    ~TRBoxComAuth() override;

    void start(QWindow* window, Done done);
    // The redirect's answer: true when this sign-in was waiting for one.
    bool goOnWithState(const QString& state, const QString& code);
    bool isActive() const { return m_signIn.isActive(); }
    QUrl authorizationURL(const QString& state) const;

private:
    void exchange(const QString& code);
    void requestInfo(const QString& accessToken, const QString& refreshToken, std::uint64_t expires);

    const TRUploadEnvironment& m_environment;
    TRBoxComClientSource m_client;
    SheetMaker m_makeSheet;
    TRBrowserSignIn m_signIn;
};
