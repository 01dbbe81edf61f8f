#include "teamsharing/TRSlackChannelCache.h"

#include "settings/accounts/TRZemlaServiceItem.h"

#include <QSet>

bool TRSlackChannelCache::acquire()
{
    std::lock_guard lock(m_mutex);
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void TRSlackChannelCache::release()
{
    std::lock_guard lock(m_mutex);
    m_busy = false;
}

bool TRSlackChannelCache::isBusy() const
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

bool TRSlackChannelCache::needToRefresh(std::chrono::milliseconds now) const
{
    std::lock_guard lock(m_mutex);
    if (!m_teams || !m_listedAt)
        return true;
    return now - *m_listedAt > maxAge;
}

std::optional<QList<TRSlackTeam>> TRSlackChannelCache::freshTeams(const QStringList& tokens,
                                                                  std::chrono::milliseconds now)
{
    std::lock_guard lock(m_mutex);
    const bool changed = !m_tokens || QSet<QString>(tokens.begin(), tokens.end()) != QSet<QString>(m_tokens->begin(), m_tokens->end());
    if (changed)
        m_tokens = tokens;
    if (changed || !m_teams || !m_listedAt || now - *m_listedAt >= maxAge)
        return std::nullopt;
    return m_teams;
}

void TRSlackChannelCache::keep(const QList<TRSlackTeam>& teams, std::chrono::milliseconds now)
{
    std::lock_guard lock(m_mutex);
    m_teams = teams;
    m_listedAt = now;
}

std::optional<QList<TRSlackTeam>> TRSlackChannelCache::keptTeams() const
{
    std::lock_guard lock(m_mutex);
    return m_teams;
}

std::optional<QString> TRSlackChannelCache::getYouChannelID(const TRZemlaServiceItem& accounts) const
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_teams)
            return std::nullopt;
    }
    for (const auto& account : accounts.getAllAccounts())
        if (account->isFave() == QStringLiteral("YES"))
            return account->UserSlackIDForSharingUrl().value_or(QString());
    return QString();
}
