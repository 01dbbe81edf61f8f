#pragma once

#include "shell/OneTimeNotification.h"
#include "shell/TRNoticesAnswer.h"
#include "shell/TRSafeTextBrowser.h"
#include "upload/TRFetcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TRLogManager;
class TRScheduler;
class TRSettingsWindowLink;
class TRUserDefaults;
class TRWorkspace;

// The maker's one-time notices (announcements, updated terms of service): asks the maker's API
// for them, keeps the ones still due and shows them one at a time in a small window, 5 seconds
// after each answer and 5 seconds after each notice window closes. An announcement is shown once;
// a terms update comes back until the user accepts it (its button or its close box). The notice's
// HTML is shown as text: nothing it refers to is loaded, and only web links to the maker's own
// sites open. Main thread.
class TRAlertWindow : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Gets the notices; outlives the window.
        TRFetcher& fetcher;
        QUrl otn; // the API's "/otn"
        TRUserDefaults& defaults;
        TRScheduler& scheduler;
        TRLogManager& log;
        TRWorkspace& workspace;
        // The hosts whose links a notice may open: the maker's site, its development and beta
        // sites, its blog.
        QStringList linkHosts;
        QUrl supportMail;
        std::function<TRSettingsWindowLink*()> preferences;
        std::function<bool()> isDarkMode;
    };

    // What an answer of the service says.
    using Answer = TRNoticesAnswer;

    static constexpr double showDelaySeconds = 5.0;
    static constexpr int windowWidth = 360;
    static constexpr int windowBaseHeight = 172;

    explicit TRAlertWindow(Environment environment, QObject* parent = nullptr);
    ~TRAlertWindow() override;

    // Asks the service; the answer replaces the due notices. A check still waiting for its answer
    // is dropped.
    void checkForOTN();
    void handleAnswer(const QByteArray& body);
    static Answer parseAnswer(const QByteArray& body) { return TRNoticesAnswer::parse(body); }
    // Shows the next due notice 5 seconds later.
    void showNotifsWithDelay();
    void showNextNotice();

    // The window's button and close box.
    void acceptAndClose();
    void closeWindow();
    void contactUsAction();
    void windowShouldClose();
    // A click on a link of the notice.
    void linkClicked(const QUrl& url);

    // The page a notice is shown as.
    static QString pageHtml(const OneTimeNotification& notice, bool dark);
    static QString buttonTitle(const QString& type, bool russian);

    QList<OneTimeNotification> alertsQueue() const { return m_alertsQueue; }
    QWidget* messageWindow() const { return m_messageWindow; }
    TRSafeTextBrowser* webView() const { return m_webView; }
    QPushButton* button() const { return m_button; }
    std::optional<OneTimeNotification> currentNotice() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAlert(const OneTimeNotification& notice);
    void dismissWindow();

    Environment m_env;
    QList<OneTimeNotification> m_alertsQueue;
    std::optional<OneTimeNotification> m_current;
    QPointer<QWidget> m_messageWindow;
    QPointer<TRSafeTextBrowser> m_webView;
    QPointer<QPushButton> m_button;
    std::vector<std::uint64_t> m_timers;
};
