#include "teamsharing/ui/TRZemlaExportController.h"

#include "foundation/TRNotificationCenter.h"
#include "teamsharing/TRSlackChannelLister.h"
#include "teamsharing/ui/TRZemlaExportWindow.h"

#include <QGuiApplication>
#include <QScreen>

TRZemlaExportController::TRZemlaExportController(TRZemlaExportChannelsView::Accounts accounts,
                                                 TRNotificationCenter* notifications)
    : m_notifications(notifications)
    , m_window(new TRZemlaExportWindow(std::move(accounts)))
{
    if (m_notifications)
        m_notifications->addObserver(TRSlackChannelLister::closeAnimation, this,
                                     [this](const QString&, const QObject*, const QVariantMap&) { closeAnimation(); });
}

TRZemlaExportController::~TRZemlaExportController()
{
    if (m_notifications)
        m_notifications->removeObserver(this);
    if (m_window) {
        m_window->setOnHidden({});
        delete m_window;
    }
}

void TRZemlaExportController::populateExport(const QString&, const QList<TRSlackTeam>& teams)
{
    m_window->setTeams(teams);
    m_window->channelsView()->activateFilter();
}

void TRZemlaExportController::setTeam(const QList<TRSlackTeam>& teams)
{
    m_window->setTeams(teams);
}

void TRZemlaExportController::setTeamId(const QString& teamId)
{
    m_window->selectTeam(teamId);
}

bool TRZemlaExportController::isVisible() const
{
    return m_window && m_window->isVisible();
}

QPoint TRZemlaExportController::placeFor(const QPoint& below, const QSize& size, const QRect& screen)
{
    QPoint origin(below.x() - leftOffset, below.y());
    if (screen.isEmpty())
        return origin;
    if (origin.x() + size.width() > screen.right() + 1)
        origin.rx() -= origin.x() + size.width() - (screen.right() + 1);
    if (origin.y() + size.height() > screen.bottom() + 1)
        origin.ry() = screen.bottom() + 1 - size.height();
    return origin;
}

void TRZemlaExportController::showForWindow(QWidget*, const QPoint& below)
{
    const QScreen* screen = QGuiApplication::screenAt(below);
    m_window->showAt(placeFor(below, m_window->size(), screen ? screen->availableGeometry() : QRect()));
}

void TRZemlaExportController::hide()
{
    if (m_window)
        m_window->hide();
}
