#include "teamsharing/TRZemlaAfterUpload.h"

#include "teamsharing/TRZemlaOutlets.h"

QString TRZemlaAfterUpload::destinationTitle(const Facts& facts, bool russian)
{
    if (facts.toCloud)
        return (russian ? QStringLiteral("Облако команды %1") : QStringLiteral("%1 team cloud")).arg(facts.teamName);
    const QString channelName = facts.channel ? facts.channel->name : QString();
    if (facts.variant == Multipart)
        return QStringLiteral("#%1").arg(channelName);
    const bool direct = facts.channel && facts.channel->type == TRSlackChannel::Direct;
    return QStringLiteral("%1%2 (%3)")
        .arg(direct ? QStringLiteral("@") : QStringLiteral("#"), channelName.isEmpty() ? facts.realName : channelName,
             facts.teamName);
}

bool TRZemlaAfterUpload::mayOpen(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("slack");
}

TRZemlaAfterUpload::Plan TRZemlaAfterUpload::plan(const Facts& facts, const Settings& settings)
{
    Plan plan;
    const QUrl page = facts.pageLink;
    // A link of the service's that may not be opened counts as none.
    QUrl slack(facts.slackLink, QUrl::StrictMode);
    if (facts.slackLink.isEmpty() || !mayOpen(slack))
        slack = QUrl();
    if (settings.copyLink == 1 || settings.copyLink == 2)
        plan.copy = page;
    if (settings.openBrowser)
        plan.open << page;
    const QUrl button = facts.dontShowOpenInSlack ? page : slack;
    if (facts.variant == Simple) {
        const bool openSlack = settings.openInSlack && !slack.isEmpty() && !facts.dontShowOpenInSlack;
        if (openSlack)
            plan.open << slack;
        // Something the user sees, whatever the settings: with nothing opened, the notification.
        if (plan.open.isEmpty())
            plan.notice = Notice{destinationTitle(facts, settings.russian), page, facts.toCloud ? page : button};
        return plan;
    }
    if (!facts.toCloud) {
        if (settings.openInSlack && !facts.dontShowOpenInSlack && !slack.isEmpty())
            plan.open << slack;
        if (!settings.openBrowser && !settings.openInSlack)
            plan.notice = Notice{destinationTitle(facts, settings.russian), page, button};
    } else if (!settings.openBrowser && !settings.openInSlack) {
        plan.notice = Notice{destinationTitle(facts, settings.russian), page, page};
    }
    return plan;
}

void TRZemlaAfterUpload::run(const Plan& plan, TRZemlaOutlets& outlets)
{
    if (plan.copy)
        outlets.copyText(plan.copy->toString());
    for (const QUrl& url : plan.open) {
        outlets.openURL(url);
        outlets.hideNotificationWindow();
    }
    if (plan.notice)
        outlets.showSuccessMessage(plan.notice->title, plan.notice->link, plan.notice->button);
}
