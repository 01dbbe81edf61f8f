#pragma once

#include "upload/TROAuthCatchRule.h"
#include "upload/TROAuthSheet.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TRLoopbackRedirectListener;
class TROAuthRedirects;
class TRWorkspace;

// The sign-in "sheet" of the program: there is no web view, so the provider's page opens in
// the user's browser and this small window says to continue there, shows the address (to copy
// when no browser opens), offers to open it again, and Cancel. The redirect that ends the
// sign-in comes back on the loopback listener (listenForRedirect()) or through the program's
// URL schemes (offerURL(), from the program's redirects); the catch rule decides, and a match
// closes the window and hands its parameters to the completion. Only one waits at a time:
// showing one cancels the one before. Each sign-in makes a new one. Main thread.
class TROAuthWindow : public QWidget, public TROAuthSheet {
    Q_OBJECT
public:
    static inline const QString stringsTable = QStringLiteral("OAuthWindow");

    // defaultCatchURL: the maker's callback page, caught when nothing else is set.
    TROAuthWindow(TROAuthRedirects& redirects, TRWorkspace& workspace, const QUrl& defaultCatchURL,
                  QWidget* parent = nullptr);
    ~TROAuthWindow() override;

    // TROAuthSheet
    void setSchemeToCatch(const QString& scheme) override;
    void setUrlToCatch(const QUrl& url) override;
    void setUseFragmentInsteadOfQuery(bool use) override;
    QUrl listenForRedirect(const QString& path) override;
    void loadURL(const QUrl& address) override;
    void showForWindow(QWindow* parent, Completion completion) override;
    void hide() override;
    bool offerURL(const QUrl& address) override;

    const TROAuthCatchRule& rule() const { return m_rule; }
    std::optional<Params> catchURL(const QUrl& address) const { return m_rule.catchURL(address); }
    std::optional<Params> getQueryParams(const QUrl& address) const { return m_rule.getQueryParams(address); }
    // What the last check caught.
    std::optional<Params> oauthParams() const { return m_oauthParams; }
    QUrl loadedURL() const { return m_address; }
    bool isWaiting() const { return m_waiting; }

    // The Cancel button.
    void closeView();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openInBrowser();

    TROAuthRedirects& m_redirects;
    TRWorkspace& m_workspace;
    TROAuthCatchRule m_rule;
    TRLoopbackRedirectListener* m_listener;
    QLabel* m_heading;
    QLabel* m_text;
    QLineEdit* m_urlField;
    QPushButton* m_openAgain;
    QPushButton* m_closeButton;
    QUrl m_address;
    Completion m_handler;
    std::optional<Params> m_oauthParams;
    bool m_waiting = false;
};
