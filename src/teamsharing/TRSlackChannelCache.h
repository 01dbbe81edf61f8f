#pragma once

#include "teamsharing/TRSlackTeam.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <optional>

class TRZemlaServiceItem;

// The teams of the last listing, kept for the process so that the menus get them at once, and
// what decides whether a new listing is due: the tokens it was made with and its age. Only one
// lister decides or lists at a time (acquire/release). Safe from any thread.
class TRSlackChannelCache {
public:
    static constexpr std::chrono::seconds maxAge{300};

    // True when the caller may list now; false while another lister does.
    bool acquire();
    void release();
    bool isBusy() const;

    // Due when more than maxAge passed since the last listing, or nothing is kept.
    bool needToRefresh(std::chrono::milliseconds now) const;
    // Whether the kept teams can answer: the accounts' tokens are the remembered ones (else
    // they become the remembered ones) and the kept list is fresh.
    std::optional<QList<TRSlackTeam>> freshTeams(const QStringList& tokens, std::chrono::milliseconds now);
    void keep(const QList<TRSlackTeam>& teams, std::chrono::milliseconds now);
    std::optional<QList<TRSlackTeam>> keptTeams() const;
    // None before the first listing; else the sharing id of the favourite account, or "" when none is.
    std::optional<QString> getYouChannelID(const TRZemlaServiceItem& accounts) const;

private:
    mutable std::mutex m_mutex;
    bool m_busy = false;
    std::optional<QList<TRSlackTeam>> m_teams;
    std::optional<std::chrono::milliseconds> m_listedAt;
    std::optional<QStringList> m_tokens;
};
