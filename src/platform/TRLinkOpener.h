#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class TRLogManager;
class TRUserAlerts;

// Opens web links in the user's browser through the desktop's opener (xdg-open), and tells the
// user when nothing opened them: the opener is started at once and watched from a thread of its
// own, so a browser that keeps it running blocks nothing, and it outlives the program. The
// program makes it QDesktopServices' handler of http and https links, so every part that opens a
// link through the desktop goes through it. Main thread.
class TRLinkOpener : public QObject {
    Q_OBJECT
public:
    TRLinkOpener(TRUserAlerts& alerts, TRLogManager& log, QString opener = QStringLiteral("xdg-open"),
                 QObject* parent = nullptr);
    ~TRLinkOpener() override;

    // Handles the schemes for QDesktopServices until it goes.
    void handleWebLinks();

public slots:
    // Called by QDesktopServices::openUrl; the failure comes later, as a notification.
    void openURL(const QUrl& url);

private:
    void tellFailure(const QUrl& url, const QString& cause);

    TRUserAlerts& m_alerts;
    TRLogManager& m_log;
    QString m_opener;
    bool m_handling = false;
    // Watchers of openers still running hold it weakly: a report after the program went is
    // dropped.
    std::shared_ptr<TRLinkOpener*> m_self;
};
