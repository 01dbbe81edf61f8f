#pragma once

#include "teamsharing/TRZemlaHandler.h"

#include <functional>
#include <memory>

class TRZemlaAccount;

// Adds a team-sharing account by a Slack sign-in: the service starts the authorisation, the
// Slack page opens in the user's browser, the redirect comes back (through the program's URL
// scheme) with the code and the state, and the service answers with the user, the team and a
// token, which goes to the keyring. The redirect must carry the state the authorisation page
// was given; any other is refused.
class TRSlackAuthHandler : public TRZemlaHandler {
public:
    static inline const QString authNotification = QStringLiteral("TRAuthNotification");
    static inline const QString shareMenuNotification = QStringLiteral("Update share menu info");

    explicit TRSlackAuthHandler(const TRZemlaEnvironment& environment);
    ~TRSlackAuthHandler() override;

    // Called whenever the sign-in stops, well or not.
    void setSuccess(std::function<void()> success) { m_success = std::move(success); }

    void start() override;
    void stop() override;
    TRZemlaProgress currentProgress() const override;
    std::shared_ptr<TRZemlaAccount> storedAccount() const override { return m_account; }

    // The body of the last step.
    QByteArray finalBody() const;

private:
    void firstStepReplied(const QByteArray& body);
    void secondStep();
    void finalStep();
    void finalStepReplied(const QByteArray& body);

    std::function<void()> m_success;
    std::unique_ptr<TRZemlaTransport::Running> m_step1;
    std::unique_ptr<TRZemlaTransport::Running> m_step3;
    QUrl m_authURL;
    QString m_redirectURLString;
    QString m_state;
    QString m_code;
    std::shared_ptr<TRZemlaAccount> m_account;
    bool m_stopped = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
