#pragma once

#include "teamsharing/ui/TRZemlaServiceView.h"

#include <QMap>
#include <QWidget>

class TRZemlaServiceButton;

// The team-sharing accounts by integration service: a column of service buttons ("Slack";
// "Jira", not available) and, beside it, the chosen service's account list. Slack is chosen
// at first; a press on a service that is not available changes nothing.
class TRZemlaServicesView : public QWidget {
public:
    static constexpr int columnWidth = 149;

    TRZemlaServicesView(TRZemlaServiceView::Environment environment, QSize size, QWidget* parent = nullptr);

    void selectService(const QString& key);
    QString selectedService() const { return m_serviceView->service(); }
    // Hovering shows the account buttons' second look only while the page is active.
    void setActiveButtons(bool active) { m_serviceView->setIsActive(active); }
    // The settings page's restore: nothing to do.
    void restore() { }

    TRZemlaServiceButton* serviceButton(const QString& key) const { return m_serviceButtons.value(key); }
    TRZemlaServiceView* serviceView() const { return m_serviceView; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMap<QString, TRZemlaServiceButton*> m_serviceButtons;
    TRZemlaServiceView* m_serviceView;
};
