#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class TRZemlaAccount;

// The team list of the export window: one row per team-sharing account, in the settings'
// order; a click hands on the row's team id. The pane is as high as its rows and keeps the top
// edge it was made with.
class TRZemlaExportTeamsView : public QWidget {
public:
    using Accounts = std::function<std::vector<std::shared_ptr<TRZemlaAccount>>()>;

    TRZemlaExportTeamsView(const QRect& frame, Accounts accounts, QWidget* parent);

    void renderTeams();
    void setOnSelectTeam(std::function<void(const QString& teamId)> select) { m_onSelectTeam = std::move(select); }

private:
    Accounts m_accounts;
    QRect m_startRect;
    QScrollArea* m_recepientsView;
    std::function<void(const QString&)> m_onSelectTeam;
};
