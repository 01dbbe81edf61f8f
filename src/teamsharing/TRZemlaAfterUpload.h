#pragma once

#include "teamsharing/TRSlackChannel.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class TRZemlaOutlets;

// What a team upload does once the service has the file, by the user's after-upload settings:
// the file's page on the clipboard (for "copy the link" and "copy the direct link" only), the
// page in the browser, the post in Slack, and otherwise a notification naming the destination
// whose button opens the post. The one-request and the multipart upload differ as they always
// did: the multipart one names a channel without its team and opens nothing in Slack for the
// team's cloud.
class TRZemlaAfterUpload {
public:
    enum Variant { Simple, Multipart };

    struct Facts {
        Variant variant = Simple;
        QUrl pageLink;
        // The post in Slack; empty when the service gave none.
        QString slackLink;
        std::optional<TRSlackChannel> channel;
        QString teamName;
        QString realName;
        bool toCloud = false;
        bool dontShowOpenInSlack = false;
    };
    struct Settings {
        // 0 copy nothing, 1 the page link, 2 the direct link, 3 the image.
        int copyLink = 1;
        bool openBrowser = true;
        bool openInSlack = true;
        bool russian = false;
    };
    struct Notice {
        QString title;
        QUrl link;
        QUrl button;
    };
    struct Plan {
        // Put on the clipboard.
        std::optional<QUrl> copy;
        // Opened in this order; each hides the message window.
        QList<QUrl> open;
        std::optional<Notice> notice;
    };

    static Plan plan(const Facts& facts, const Settings& settings);
    // Carries the plan out through the program's outlets.
    static void run(const Plan& plan, TRZemlaOutlets& outlets);

    // Whether a link the service sent may be opened: a web address, or a link into Slack's own
    // program ("slack:"); nothing else (a file, another program's scheme) is ever opened.
    static bool mayOpen(const QUrl& url);
    // "#general (Acme)", "@Ada Lovelace (Acme)", "Acme team cloud".
    static QString destinationTitle(const Facts& facts, bool russian);
};
