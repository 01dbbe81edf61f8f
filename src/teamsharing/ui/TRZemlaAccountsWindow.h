#pragma once

#include "teamsharing/ui/TRZemlaServiceView.h"

#include <QWidget>

class TRZemlaServicesView;

// The team-sharing accounts in a small window of their own ("Team accounts"): the service
// chooser with the chosen service's account list, to add a team or sign one out. Opened from
// the export-to-team pop-up; closing it only hides it.
class TRZemlaAccountsWindow : public QWidget {
public:
    static constexpr int windowWidth = 560;
    static constexpr int windowHeight = 300;

    explicit TRZemlaAccountsWindow(TRZemlaServiceView::Environment environment, QWidget* parent = nullptr);

    // Shows the window with the accounts read anew, in front.
    void showAccounts();
    TRZemlaServicesView* servicesView() const { return m_services; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TRZemlaServicesView* m_services;
};
