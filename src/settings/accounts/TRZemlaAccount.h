#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

#include <QImage>

class TRTeamIconLoader;

// One account with the team-sharing service: a Slack user in one team. Its access token is a
// keyring entry of the service "Zemla keychain : Slack", filed under the user name followed by
// the team id; everything else is written to settings.json.
class TRZemlaAccount : public TRComplexSettingItem, public TRAccountProtocol {
public:
    // The key of Slack accounts, also their keyring service.
    static inline const QString slackKey = QStringLiteral("Zemla keychain : Slack");

    // The key names the integration service ("slack" becomes the Slack key). The loader may be
    // null (no icons); both it and the keychain must outlive the account.
    TRZemlaAccount(const QString& key, TRKeychain* keychain, TRTeamIconLoader* icons);
    ~TRZemlaAccount() override;

    // The token, read from the keyring on first use.
    std::optional<QString> accessToken() const;
    std::optional<QString> getFIXIT() const { return accessToken(); }
    // Marks the credentials in use and stores the token once the keyring account name is set.
    TRKeychain::Result setAccessToken(const std::optional<QString>& token);
    // Files the keyring entry under the user name followed by the team id.
    TRKeychain::Result preapareCredentinals();

    std::optional<QString> username() const { return m_username->value(); }
    void setUsername(const std::optional<QString>& v) { m_username->setValue(v); }
    std::optional<QString> getUserEmail() const { return m_email->value(); }
    void setEmail(const std::optional<QString>& v) { m_email->setValue(v); }
    std::optional<QString> teamID() const { return m_teamID->value(); }
    void setTeamID(const std::optional<QString>& v) { m_teamID->setValue(v); }
    std::optional<QString> teamName() const { return m_teamName->value(); }
    void setTeamName(const std::optional<QString>& v) { m_teamName->setValue(v); }
    std::optional<QString> teamIconUrl() const { return m_teamIcon->value(); }
    // Stores the address and loads the icon in the background.
    void setTeamIconUrl(const std::optional<QString>& url);
    std::optional<QString> UserSlackID() const { return m_userID->value(); }
    void setUserSlackID(const std::optional<QString>& v) { m_userID->setValue(v); }
    // "YES" marks the default account.
    std::optional<QString> isFave() const { return m_isFave->value(); }
    void setIsFave(const std::optional<QString>& v) { m_isFave->setValue(v); }
    std::optional<QString> UserSlackIDForSharingUrl() const { return m_shareUserID->value(); }
    void setUserSlackIDForSharingUrl(const std::optional<QString>& v) { m_shareUserID->setValue(v); }
    std::optional<QString> realName() const { return m_realName->value(); }
    void setRealName(const std::optional<QString>& v) { m_realName->setValue(v); }

    // The team icon once loaded; a null image before.
    QImage teamIcon() const;
    QImage icon() const { return teamIcon(); }

    // The OAuth state and code of the sign-in that made the account; never saved.
    QString state() const;
    void setState(const QString& state);
    QString code() const;
    void setCode(const QString& code);

    // The service refused the token: the account waits for a new sign-in (which clears the
    // mark) and no request sends the token meanwhile. Not saved: the next start asks again.
    bool needsSignIn() const;
    void setNeedsSignIn(bool needs);

    // Same team and same user.
    bool isEqual(const TRZemlaAccount& other) const;

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }

    // Takes a token that an older settings file held in the clear: it goes into the keyring,
    // or, while the keyring refuses it, stays in the account's JSON where it was.
    void takeTokenFromOldFile(const QString& token);

    // Signs out: the token leaves the keyring, the fields but the e-mail are dropped and the
    // account is no longer written.
    TRKeychain::Result clearAccount() override;

    std::optional<QJsonValue> toJSONObject() const override;

private:
    TRKeychain::Result storePendingToken() const;

    TRTeamIconLoader* const m_icons;
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_username;
    const std::shared_ptr<TRStringSettingItem> m_email;
    const std::shared_ptr<TRStringSettingItem> m_teamID;
    const std::shared_ptr<TRStringSettingItem> m_teamName;
    const std::shared_ptr<TRStringSettingItem> m_teamIcon;
    const std::shared_ptr<TRStringSettingItem> m_userID;
    const std::shared_ptr<TRStringSettingItem> m_isFave;
    const std::shared_ptr<TRStringSettingItem> m_shareUserID;
    const std::shared_ptr<TRStringSettingItem> m_realName;

    mutable std::mutex m_memoryMutex;
    QImage m_icon;
    QString m_state;
    QString m_code;
    bool m_needsSignIn = false;
    mutable std::optional<QString> m_pendingToken;
    // Lets a late icon answer find out that the account is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
