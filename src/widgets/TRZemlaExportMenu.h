#pragma once

#include "teamsharing/TRSlackTeam.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRContextMenu;
class TRZemlaAccount;

// The lighter team pop-up on the program's own pop-up menu: the user's teams, as the last
// channel listing gave them, and what connects a channel to its team's account. Its rows are
// the default destination (the default team's cloud) and one per team-sharing account; it
// shows under a point with its top-left corner there, stays on the screen, and closes on a
// press anywhere else.
class TRZemlaExportMenu : public QObject {
public:
    using Accounts = std::function<std::vector<std::shared_ptr<TRZemlaAccount>>()>;
    struct Row {
        QString title;
        QImage icon;
        std::function<void()> choose;
    };

    explicit TRZemlaExportMenu(Accounts accounts);
    ~TRZemlaExportMenu() override;

    QList<TRSlackTeam> teams() const { return m_teams; }
    void setTeams(const QList<TRSlackTeam>& teams) { m_teams = teams; }

    // The rows: the default destination first when there is a default account (toDefault), then
    // one row per account (toTeam with its team id).
    QList<Row> populateMenuFor(const std::function<void(const std::shared_ptr<TRZemlaAccount>&)>& toDefault,
                               const std::function<void(const QString& teamId)>& toTeam) const;
    // The default destination's row, while an account is the default.
    std::optional<Row> defaultRow(const std::function<void(const std::shared_ptr<TRZemlaAccount>&)>& toDefault) const;
    // The account of the team whose listed channels hold one with the channel's id; none else.
    std::shared_ptr<TRZemlaAccount> findAccountByChannel(const TRSlackChannel& channel) const;
    // The first listed channel whose id, or else whose user, is the text.
    std::optional<TRSlackChannel> findChannelByID(const QString& id) const;
    // The picture as a square of its own height, its left square drawn into it, as menu rows
    // show icons.
    static QImage iconForMenuItemFromImage(const QImage& image);
    // The default destination's icon.
    static QImage defaultIcon();

    void showForWindow(QWidget* parent, const QPoint& below,
                       const std::function<void(const std::shared_ptr<TRZemlaAccount>&)>& toDefault,
                       const std::function<void(const QString& teamId)>& toTeam);
    void hide();
    bool isVisible() const;
    TRContextMenu* window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<TRZemlaAccount> defaultAccount() const;

    Accounts m_accounts;
    QList<TRSlackTeam> m_teams;
    QPointer<TRContextMenu> m_window;
};
