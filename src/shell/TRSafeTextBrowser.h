#pragma once

#include <QTextBrowser>
#include <QUrl>

// A text browser for HTML that comes from elsewhere (the maker's server notices) or names other
// sites (the credits): it loads nothing the page refers to (no images, style sheets or files,
// local or remote) and follows no link itself; a click on a link is only reported (anchorClicked),
// and the owner decides what opens.
class TRSafeTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TRSafeTextBrowser(QWidget* parent = nullptr);

    // Only these leave the program: an http or https address with a host.
    static bool isWebLink(const QUrl& url);

    QVariant loadResource(int type, const QUrl& name) override;
};
