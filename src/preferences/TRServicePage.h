#pragma once

#include <QWidget>

// A service's page of the Account pane. The pane fills it from the account each time it shows
// it and has it store what is typed when the user leaves it; a page also stores when it hides
// (the window closed), so nothing typed is lost.
class TRServicePage : public QWidget {
public:
    using QWidget::QWidget;

    // Shows the stored account.
    virtual void reloadCredentials() { }
    // Stores what the page shows into the account and writes the settings.
    virtual void flushCredentials() { }

protected:
    // For the pages' destructors: the children's signals no longer reach the page (a focused
    // field ends its editing when the window goes, after the page's own parts are gone).
    void disconnectChildren()
    {
        for (QObject* child : findChildren<QObject*>())
            QObject::disconnect(child, nullptr, this, nullptr);
    }

    void hideEvent(QHideEvent* event) override
    {
        flushCredentials();
        QWidget::hideEvent(event);
    }
};
