#include "shell/TRZemlaDropAreaTarget.h"

#include "settings/accounts/TRZemlaAccount.h"
#include "teamsharing/TRSlackChannel.h"

TRZemlaDropAreaTarget::TRZemlaDropAreaTarget(QRect frame)
    : TRDropAreaTarget(Channel, QString(), frame)
{
    m_zemla = true;
}

void TRZemlaDropAreaTarget::targetInfoFromChannel(const TRSlackChannel& channel)
{
    m_label = QStringLiteral("   %1").arg(channel.name);
    m_statusImage = channel.isMember   ? QStringLiteral("ZemlaExportChannel")
                    : channel.isOnline ? QStringLiteral("ZemlaExportIm")
                                       : QStringLiteral("ZemlaExportImOffline");
}

void TRZemlaDropAreaTarget::targetInfoFromAccount(const TRZemlaAccount& account)
{
    m_label = QStringLiteral("   %1").arg(account.teamName().value_or(QString()));
    m_cornerImage = account.teamIcon();
}

void TRZemlaDropAreaTarget::targetService(const QString& name, const QImage& icon)
{
    m_label = QStringLiteral("   %1").arg(name);
    m_cornerImage = icon;
}

void TRZemlaDropAreaTarget::targetService(const QString& name)
{
    m_label = name;
}

void TRZemlaDropAreaTarget::setTeam(const QString& teamName, const QImage& icon)
{
    m_hasTeam = true;
    m_teamName = teamName;
    m_teamIcon = icon;
}

void TRZemlaDropAreaTarget::clearTeam()
{
    m_hasTeam = false;
    m_teamName.clear();
    m_teamIcon = QImage();
}
