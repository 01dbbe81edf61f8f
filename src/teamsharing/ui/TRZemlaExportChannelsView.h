#pragma once

#include "teamsharing/TRSlackTeam.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class TRZemlaAccount;
class TRZemlaExportFilterField;
class TRZemlaExportItem;

// The channel pane of one team: a back row with the team's name, the filter field and the
// team's conversations (starred first, the user's own first among those the filter keeps).
// Clicking a conversation or choosing it with the arrows and Return hands it on.
class TRZemlaExportChannelsView : public QWidget {
public:
    using Accounts = std::function<std::vector<std::shared_ptr<TRZemlaAccount>>()>;
    using Choose = std::function<void(const TRSlackChannel&, const std::shared_ptr<TRZemlaAccount>&)>;

    TRZemlaExportChannelsView(const QRect& frame, Accounts accounts, QWidget* parent);

    // Shows the team's conversations; none yet (still listing) shows a line that says so.
    void setTeam(const TRSlackTeam& team);
    void setLoading(const QString& teamName);
    void reloadChannels(const QList<TRSlackChannel>& channels);
    void activateFilter();
    void setOnBackClick(std::function<void()> back) { m_onBackClick = std::move(back); }
    void setOnChoose(Choose choose) { m_onChoose = std::move(choose); }

    QString teamID() const { return m_teamID; }
    const QList<TRSlackChannel>& filteredChannels() const { return m_filteredChannels; }
    std::shared_ptr<TRZemlaAccount> account() const { return m_account; }
    TRZemlaExportFilterField* filterField() const { return m_filterField; }

    // The filter's keys.
    void filterChanged(const QString& text);
    void keyArrowUp();
    void keyArrowDown();
    void keyEnter();

private:
    void filterChannels();
    void renderRows();
    // The rows the keyboard walks: the back row, then the list's rows top down.
    QList<TRZemlaExportItem*> walkable() const;
    void select(TRZemlaExportItem* row);

    Accounts m_accounts;
    TRZemlaExportItem* m_backItem;
    TRZemlaExportItem* m_titleItem;
    TRZemlaExportFilterField* m_filterField;
    QScrollArea* m_recepientsView;
    QWidget* m_document;
    QList<TRZemlaExportItem*> m_rows;
    std::shared_ptr<TRZemlaAccount> m_account;
    QString m_teamID;
    QList<TRSlackChannel> m_channels;
    QList<TRSlackChannel> m_filteredChannels;
    QString m_filterString;
    QString m_emptyText;
    TRZemlaExportItem* m_selectedItem = nullptr;
    std::function<void()> m_onBackClick;
    Choose m_onChoose;
};
