#include "teamsharing/ui/TRZemlaAccountsWindow.h"

#include "foundation/TRStrings.h"
#include "teamsharing/ui/TRZemlaServicesView.h"

TRZemlaAccountsWindow::TRZemlaAccountsWindow(TRZemlaServiceView::Environment environment, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TRZemlaAccountsWindow"));
    setWindowTitle(TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("TeamAccounts")));
    setFixedSize(windowWidth, windowHeight);
    m_services = new TRZemlaServicesView(std::move(environment), size(), this);
    m_services->move(0, 0);
}

void TRZemlaAccountsWindow::showAccounts()
{
    m_services->serviceView()->reloadAccounts();
    show();
    raise();
    activateWindow();
}

void TRZemlaAccountsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The buttons answer the pointer while the window is there.
    m_services->setActiveButtons(true);
}

void TRZemlaAccountsWindow::hideEvent(QHideEvent* event)
{
    m_services->setActiveButtons(false);
    QWidget::hideEvent(event);
}
