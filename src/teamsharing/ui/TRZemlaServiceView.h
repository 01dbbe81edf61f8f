#pragma once

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QMessageBox;
class TRNotificationCenter;
class TRSettingsManager;
class TRZemlaAccount;
class TRZemlaAccountButton;
class TRZemlaAddAccountButton;

// The account list of one integration service: a wide button per account ("user (team)"),
// newest at the top, and the add button lowest; the uppermost button sits 16 points under the
// top, and a list taller than the view scrolls. A click on an account asks whether to sign it
// out ("No" is the safe default); "Yes" removes it from the settings, takes its token out of
// the keyring and tells the windows that show teams. The add button starts a Slack sign-in and
// the list is read again when it ends.
class TRZemlaServiceView : public QScrollArea {
public:
    static constexpr int buttonWidth = 350;
    static constexpr int buttonHeight = 40;
    static constexpr int buttonPitch = 48;

    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter* notifications = nullptr;
        // Starts a Slack sign-in; done runs whenever it ends, signed in or not.
        std::function<void(std::function<void()> done)> signIn;
        // A message of the notification window (title, text).
        std::function<void(const QString&, const QString&)> showMessage;
    };

    TRZemlaServiceView(Environment environment, QWidget* parent = nullptr);
    ~TRZemlaServiceView() override;

    QString service() const { return m_service; }
    void setService(const QString& service);
    void reloadAccounts();
    void setIsActive(bool active);

    const std::vector<TRZemlaAccountButton*>& accounts() const { return m_accounts; }
    TRZemlaAddAccountButton* addButton() const { return m_addButton; }
    QWidget* docView() const { return m_docView; }
    // The sign-out question last asked, while it is open.
    QMessageBox* exitAlert() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearAccounts();
    void addAccountButton(const std::shared_ptr<TRZemlaAccount>& account);
    void repostionButtons();
    void askToSignOut(const std::shared_ptr<TRZemlaAccount>& account);
    void signOut(const std::shared_ptr<TRZemlaAccount>& account);

    Environment m_env;
    QString m_service;
    std::vector<TRZemlaAccountButton*> m_accounts;
    TRZemlaAddAccountButton* m_addButton;
    QWidget* m_docView;
    QPointer<QMessageBox> m_exitAlert;
    bool m_isActive = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
