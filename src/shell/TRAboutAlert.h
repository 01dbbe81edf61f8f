#pragma once

#include "shell/TR3rdPartyList.h"
#include "shell/TRAboutLink.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class TRAnchorTextField;
class TRWorkspace;

// The About window: the product's name, version and slogan, the maker's contact links, and the
// buttons for the credits of the outside components, the change log and OK. One window, hidden
// rather than closed; the tray menu and the application menu show it.
class TRAboutAlert : public QWidget, public TRAboutLink {
    Q_OBJECT
public:
    struct Environment {
        TRWorkspace& workspace; // opens the links
        QString version;
        QUrl landingPage; // the logo's link
        QUrl supportMail; // a mailto address
        QUrl facebook;
        QUrl twitter;
        // The change log, a text file; missing: its button does nothing.
        QString changelogPath;
    };

    explicit TRAboutAlert(Environment environment);
    ~TRAboutAlert() override;

    // TRAboutLink
    void show() override;
    void hide();

    void appLanding();
    // Opens a new credits list over the window.
    void show3rdPartyProducts();
    void showChangelog();

    TR3rdPartyList* creditsList() const { return m_credits; }
    QList<TRAnchorTextField*> links() const { return m_links; }

    static constexpr int contentWidth = 500;
    static constexpr int contentHeight = 284;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TRAnchorTextField* addLink(QWidget* parent, const QString& name, const QUrl& url, int y);
    bool openURL(const QUrl& url);

    Environment m_env;
    QList<TRAnchorTextField*> m_links;
    QPointer<TR3rdPartyList> m_credits;
};
