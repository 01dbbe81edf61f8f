#include "teamsharing/ui/TRZemlaExportWindow.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"
#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/ui/TRZemlaExportFilterField.h"
#include "teamsharing/ui/TRZemlaExportTeamsView.h"
#include "teamsharing/ui/ZMOutlineButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>

TRZemlaExportWindow::TRZemlaExportWindow(TRZemlaExportChannelsView::Accounts accounts, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_accounts(std::move(accounts))
{
    setObjectName(QStringLiteral("TRZemlaExportWindow"));
    setWindowTitle(QStringLiteral("Share to team"));
    setFixedSize(windowWidth, windowHeight);
    m_content = new QWidget(this);
    m_content->setGeometry(rect());
    const QRect full(0, 0, windowWidth, windowHeight);
    m_channelsView = new TRZemlaExportChannelsView(full.translated(windowWidth, 0), m_accounts, m_content);
    m_channelsView->setOnBackClick([this] {
        if (channelsShown()) {
            showTeams();
            m_teamsView->renderTeams();
        }
    });
    // The team list leaves room for the accounts button under it (more teams scroll).
    m_teamsView = new TRZemlaExportTeamsView(QRect(0, 0, windowWidth, windowHeight - 56), m_accounts, m_content);
    m_teamsView->setOnSelectTeam([this](const QString& teamId) { selectTeam(teamId); });
    // Under the team list, sliding with it: the accounts, to add or sign out a team.
    auto* manage = new ZMOutlineButton(TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("Manage accounts")),
                                       m_content);
    manage->setIsSharebutton(true);
    manage->setGeometry(12, windowHeight - 12 - 32, windowWidth - 24, 32);
    connect(manage, &QPushButton::clicked, this, [this] {
        hide();
        if (m_onManageAccounts)
            m_onManageAccounts();
    });
    m_accountsButton = manage;
}

TRZemlaExportWindow::~TRZemlaExportWindow() = default;

void TRZemlaExportWindow::setTeams(const QList<TRSlackTeam>& teams)
{
    m_teams = teams;
    // The pane that waited for the listing fills in.
    if (!m_lastSelectedTeamID.isEmpty())
        if (const auto team = findTeamByID(m_lastSelectedTeamID); team && m_channelsView->teamID() != team->ID) {
            m_channelsView->setTeam(*team);
            m_channelsView->activateFilter();
        }
}

std::optional<TRSlackTeam> TRZemlaExportWindow::findTeamByID(const QString& teamId) const
{
    for (const TRSlackTeam& team : m_teams)
        if (team.ID == teamId)
            return team;
    return std::nullopt;
}

void TRZemlaExportWindow::selectTeam(const QString& teamId)
{
    if (!channelsShown())
        showChannels();
    if (const auto team = findTeamByID(teamId)) {
        m_channelsView->setTeam(*team);
    } else {
        QString name;
        for (const auto& account : m_accounts ? m_accounts() : std::vector<std::shared_ptr<TRZemlaAccount>>{})
            if (account->teamID().value_or(QString()) == teamId)
                name = account->teamName().value_or(QString());
        m_channelsView->setLoading(name);
    }
    m_channelsView->activateFilter();
    m_lastSelectedTeamID = teamId;
}

bool TRZemlaExportWindow::channelsShown() const
{
    return m_channelsView->x() < windowWidth / 2;
}

void TRZemlaExportWindow::slide(int by)
{
    if (m_animation)
        m_animation->stop();
    auto* group = new QParallelAnimationGroup(this);
    // Each pane ends exactly in one of its two places, whatever an interrupted slide left.
    const int channelsTo = by < 0 ? 0 : windowWidth;
    const int teamsTo = by < 0 ? -windowWidth : 0;
    for (const auto& [pane, to] : {std::pair<QWidget*, int>{m_channelsView, channelsTo},
                                   {m_teamsView, teamsTo},
                                   {m_accountsButton, teamsTo + 12}}) {
        auto* move = new QPropertyAnimation(pane, "pos", group);
        move->setDuration(300);
        move->setEndValue(QPoint(to, pane->y()));
        group->addAnimation(move);
    }
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TRZemlaExportWindow::showChannels()
{
    slide(-windowWidth);
}

void TRZemlaExportWindow::showTeams()
{
    slide(windowWidth);
}

void TRZemlaExportWindow::accountsChanged()
{
    m_teamsView->renderTeams();
    if (channelsShown())
        showTeams();
    if (m_accounts && m_accounts().empty())
        hide();
}

void TRZemlaExportWindow::showBelow(const QPoint& below)
{
    QPoint origin = below;
    const QScreen* screen = QGuiApplication::screenAt(below);
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (origin.x() + width() > area.right() + 1)
            origin.rx() -= origin.x() + width() - (area.right() + 1);
        if (origin.y() + height() > area.bottom() + 1)
            origin.ry() = area.bottom() + 1 - height();
    }
    showAt(origin);
}

void TRZemlaExportWindow::showAt(const QPoint& origin)
{
    m_teamsView->renderTeams();
    move(origin);
    show();
    raise();
    activateWindow();
    if (channelsShown())
        m_channelsView->activateFilter();
}

void TRZemlaExportWindow::keyPressEvent(QKeyEvent*)
{
    // A key no part of the pop-up read closes it (the filter reads what it filters by).
    hide();
}

void TRZemlaExportWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_onHidden)
        m_onHidden();
}

void TRZemlaExportWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark = TRDarkTheme::isDarkMode();
    painter.fillRect(rect(), dark ? QColor(0x2b, 0x2c, 0x2f) : Qt::white);
    painter.setPen(dark ? QColor(0x45, 0x46, 0x4a) : QColor(0xc8, 0xc8, 0xcc));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
