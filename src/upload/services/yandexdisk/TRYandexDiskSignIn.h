#pragma once

#include "upload/TRBrowserSignIn.h"
#include "upload/TROAuthSheet.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWindow;
struct TRUploadEnvironment;

// Signs the user in to Yandex Disk with the implicit grant: Yandex's page opens in the user's
// browser (the sign-in sheet) with a one-time state; Yandex sends the browser to the program's
// address "tvrln://yandex/auth" with the token in the fragment, which reaches the waiting sheet
// through the program's URL scheme. A redirect with another state is refused. The login is read
// with the token ("OAuth <token>"); login and token go to the Yandex Disk account (the token in
// the keyring), its folder back to "/". Made per attempt by the settings page.
class TRYandexDiskSignIn : public QObject {
    Q_OBJECT
public:
    static inline const QString scheme = QStringLiteral("tvrln");

    // Signed in, or why not (empty after a cancel).
    using Done = std::function<void(bool signedIn, const QString& error)>;

    TRYandexDiskSignIn(const TRUploadEnvironment& environment, std::unique_ptr<TROAuthSheet> sheet,
                       const QString& clientId, QObject* parent = nullptr);
    ~TRYandexDiskSignIn() override;

    void start(QWindow* window, Done done);
    QUrl authorizationURL(const QString& state) const;

private:
    void caught(const TRBrowserSignIn::Params& params);
    void requestInfo(const QString& token);

    const TRUploadEnvironment& m_environment;
    const QString m_clientId;
    TRBrowserSignIn m_signIn;
};
