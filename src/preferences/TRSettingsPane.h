#pragma once

#include <QWidget>

// One pane of the preferences window. The window reloads a pane from the settings each time it
// becomes current or the window is shown.
class TRSettingsPane : public QWidget {
public:
    using QWidget::QWidget;

    // Reloads the pane's controls from the settings.
    virtual void restore() = 0;
    // Shows that service's page (only the accounts pane has pages); others just restore.
    virtual void restoreWithSelectedService(int service)
    {
        (void)service;
        restore();
    }
};
