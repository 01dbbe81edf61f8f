#pragma once

#include "shell/TRDropAreaView.h"
#include "widgets/TRTeamExportRow.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TRNotificationCenter;
class TRSettingsManager;
class TRSlackChannel;
class TRSlackChannelLister;
class TRTeamSharing;
class TRUploadObject;
class TRZemlaAccount;
class TRZemlaAccountsWindow;
class TRZemlaExportController;
class TRZemlaExportMenu;
class TRZemlaExportWindow;

// Sharing to a team as the export menus offer it: one row per team-sharing account and a row
// for the default destination (the default team's cloud); choosing a team opens the
// export-to-team pop-up on its channels (listed through the service), and choosing a channel
// sends the item there. The pop-up's "Accounts…" opens the team accounts. What follows a
// finished upload is the team-sharing layer's after-upload step.
class TRTeamExport : public QObject {
public:
    using Ready = std::function<void(const std::shared_ptr<TRUploadObject>&)>;
    // Makes the item and hands it to the callback (at once, or later from a worker's result).
    using ItemMaker = std::function<void(Ready)>;
    // Gets back an item that was made but went nowhere (the window closed without a channel).
    using Unsent = std::function<void(const std::shared_ptr<TRUploadObject>&)>;

    TRTeamExport(TRTeamSharing& sharing, TRSettingsManager& settings, TRNotificationCenter& notifications);
    ~TRTeamExport() override;

    // The menu rows; a chosen channel gets the item the maker makes when the row is chosen.
    TRTeamExportRows rows(ItemMaker item, Unsent unsent = {});
    // Opens the window on the team's channels with its top-left corner at the point; the item
    // is made meanwhile, and a channel chosen before it is ready gets it once it is.
    void open(const QString& teamId, const ItemMaker& item, const QPoint& at, Unsent unsent = {});
    // Sends the item to the channel from the account.
    void send(const std::shared_ptr<TRUploadObject>& item, const TRSlackChannel& channel,
              const std::shared_ptr<TRZemlaAccount>& account);
    TRZemlaExportWindow* window() const;
    // Sends the item to the default team's cloud.
    void sendToDefault(const std::shared_ptr<TRUploadObject>& object, const std::shared_ptr<TRZemlaAccount>& account);
    // The team accounts' window, shown.
    void showAccounts();
    TRZemlaAccountsWindow* accountsWindow() const;

    // The drop zone's channel rows: the default team's channels of the kept listing (a listing
    // is asked for when there is none yet, for the next time the zone opens).
    QList<TRDropAreaView::TeamChannel> dropChannels();
    // Files dropped on a channel: each goes there from the team's account; a file that cannot be
    // read is reported.
    void sendFiles(const QStringList& paths, const QString& teamId, const QString& channelId);
    static constexpr int dropChannelCount = 5;

private:
    TRZemlaExportWindow& exportWindow();
    // The teams of the kept listing, for the lookups.
    void takeKeptTeams();
    void listChannels();

    TRTeamSharing& m_sharing;
    TRSettingsManager& m_settings;
    TRNotificationCenter& m_notifications;
    std::unique_ptr<TRZemlaExportController> m_controller;
    std::unique_ptr<TRZemlaExportMenu> m_menu;
    std::unique_ptr<TRZemlaAccountsWindow> m_accounts;
    void itemReady(std::uint64_t generation, const std::shared_ptr<TRUploadObject>& item, const Unsent& unsent);
    // The window closed: an item that waits for a channel goes back.
    void windowHidden();
    void giveBack();

    std::shared_ptr<TRUploadObject> m_item;
    Unsent m_unsent;
    // The listing asked for the drop zone, while it runs.
    std::weak_ptr<TRSlackChannelLister> m_listing;
    // Each opening's item; one made for an earlier opening is dropped.
    std::uint64_t m_generation = 0;
    bool m_itemPending = false;
    // From an opening until its window closes.
    bool m_awaitingChoice = false;
    struct Choice {
        std::shared_ptr<TRSlackChannel> channel;
        std::shared_ptr<TRZemlaAccount> account;
    };
    std::optional<Choice> m_choice;
};
