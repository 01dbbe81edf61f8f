#pragma once

#include "preferences/TRCredentialsPage.h"
#include "preferences/TRServiceViewProtocol.h"

#include <QPointer>
#include <QWidget>

// A service's page of the Account pane whose account is edited in place (no sign-out line: the
// frame's line is hidden while the page shows). The pane fills it from the account each time it
// shows it and has it store what is typed when the user leaves it; a page also stores when it
// hides (the window closed), so nothing typed is lost.
class TRServicePage : public QWidget, public TRCredentialsPage, public TRServiceViewProtocol {
public:
    using QWidget::QWidget;

    void setLogoutLine(TRServiceLogoutLine* line) override;

protected:
    // For the pages' destructors: the children's signals no longer reach the page (a focused
    // field ends its editing when the window goes, after the page's own parts are gone).
    void disconnectChildren()
    {
        for (QObject* child : findChildren<QObject*>())
            QObject::disconnect(child, nullptr, this, nullptr);
    }

    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_logoutLine;
    bool m_logoutLineWasShown = false;
};
