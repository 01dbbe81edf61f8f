#pragma once

#include "teamsharing/TRSlackTeam.h"
#include "teamsharing/ui/TRZemlaExportChannelsView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QParallelAnimationGroup;
class TRZemlaExportTeamsView;

// The export-to-team pop-up: the team list and one team's channel pane side by side, the
// window sliding between them. Picking a team shows its channel pane; the back row returns to
// the teams, under which a button opens the accounts. Shown under a point of another window
// and hidden when it loses the keyboard or a key reaches it that the filter does not read.
class TRZemlaExportWindow : public QWidget {
public:
    static constexpr int windowWidth = 225;
    static constexpr int windowHeight = 222;

    TRZemlaExportWindow(TRZemlaExportChannelsView::Accounts accounts, QWidget* parent = nullptr);
    ~TRZemlaExportWindow() override;

    void setTeams(const QList<TRSlackTeam>& teams);
    const QList<TRSlackTeam>& teams() const { return m_teams; }
    // Shows that team's channels (listing them still, when the teams are not known yet).
    void selectTeam(const QString& teamId);
    std::optional<TRSlackTeam> findTeamByID(const QString& teamId) const;
    QString lastSelectedTeamID() const { return m_lastSelectedTeamID; }
    void setOnChoose(TRZemlaExportChannelsView::Choose choose) { m_channelsView->setOnChoose(std::move(choose)); }
    // Told each time the window closes, whatever closed it.
    void setOnHidden(std::function<void()> hidden) { m_onHidden = std::move(hidden); }

    // A sign-in or sign-out: the team list again; no account left closes the window.
    void accountsChanged();
    void showTeams();
    void showChannels();
    bool channelsShown() const;

    // Shown with its top-left corner at the point (kept on that screen), with the keyboard.
    void showBelow(const QPoint& below);
    // Shown with its top-left corner exactly there, with the keyboard.
    void showAt(const QPoint& origin);
    // What the "Accounts…" button under the team list opens.
    void setOnManageAccounts(std::function<void()> manage) { m_onManageAccounts = std::move(manage); }
    QWidget* accountsButton() const { return m_accountsButton; }
    TRZemlaExportChannelsView* channelsView() const { return m_channelsView; }
    TRZemlaExportTeamsView* teamsView() const { return m_teamsView; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void slide(int by);

    TRZemlaExportChannelsView::Accounts m_accounts;
    QWidget* m_content;
    TRZemlaExportChannelsView* m_channelsView;
    TRZemlaExportTeamsView* m_teamsView;
    QList<TRSlackTeam> m_teams;
    QString m_lastSelectedTeamID;
    QPointer<QParallelAnimationGroup> m_animation;
    std::function<void()> m_onHidden;
    std::function<void()> m_onManageAccounts;
    QWidget* m_accountsButton;
};
