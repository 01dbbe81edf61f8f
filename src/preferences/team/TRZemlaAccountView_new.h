#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class TRNotificationCenter;
class TRSettingsManager;
class TRZemlaAccount;
class TRZemlaAccountSelectorButtonView;
class TRZemlaConnectedAccountView;

// The team-sharing settings page: a column of integration services (only Slack is available;
// the others say "Coming soon") and, for Slack, an "Add new account" link and one row per
// account with its team's logo, user and team names, a star that makes it the default and a
// cross that signs it out after a question: the account leaves the settings and its token
// leaves the keyring.
class TRZemlaAccountView_new : public QWidget {
public:
    static constexpr int columnWidth = 58;
    static constexpr int buttonHeight = 53;
    static constexpr int contentX = 60;
    static constexpr int listTop = 50;
    static constexpr int rowLeft = 34;
    static constexpr int rowPitch = 50;
    static constexpr int rowHeight = 44;

    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter* notifications = nullptr;
        // Starts the Slack sign-in (its page in the browser).
        std::function<void()> addAccount;
        // A message of the notification window (title, text).
        std::function<void(const QString&, const QString&)> showMessage;
        // A message whose click opens the General pane (title, text); none: an ordinary message.
        std::function<void(const QString&, const QString&)> showSettingsMessage = {};
    };

    TRZemlaAccountView_new(Environment environment, QSize size, QWidget* parent);
    ~TRZemlaAccountView_new() override;

    // Reloads the list from the settings.
    void restore();
    void serviceSelected(int service);
    int serviceName() const { return m_service; }
    // The rows shown, top down.
    const std::vector<TRZemlaConnectedAccountView*>& accountPanels() const { return m_rows; }

    // What the row's star and cross do.
    void makeDefault(const std::shared_ptr<TRZemlaAccount>& account);
    void askToSignOut(const std::shared_ptr<TRZemlaAccount>& account);
    void deleteAccount(const std::shared_ptr<TRZemlaAccount>& account);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::shared_ptr<TRZemlaAccount>> slackAccounts() const;

    Environment m_env;
    std::vector<TRZemlaAccountSelectorButtonView*> m_buttons;
    QWidget* m_content;
    QWidget* m_addLink;
    QScrollArea* m_scroll;
    std::vector<TRZemlaConnectedAccountView*> m_rows;
    int m_service = 0;
};
