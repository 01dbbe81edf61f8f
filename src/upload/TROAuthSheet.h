#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWindow;

// A sign-in page shown to the user, waiting for the address that ends it. The caller sets what
// to catch, the page to load, and shows it over a window; the completion gets the caught
// address's parameters, or none when the user cancelled (or another sign-in took its place).
// The window that plays it registers with the program's redirects (TROAuthRedirects).
class TROAuthSheet {
public:
    using Params = QMap<QString, QString>;
    using Completion = std::function<void(const std::optional<Params>& params)>;

    virtual ~TROAuthSheet() = default;

    virtual void setSchemeToCatch(const QString& scheme) = 0;
    virtual void setUrlToCatch(const QUrl& url) = 0;
    virtual void setUseFragmentInsteadOfQuery(bool use) = 0;
    // Listens for the redirect on this computer (127.0.0.1, a free port) at the path, and
    // catches it there: the address to hand the provider as its redirect, or an empty URL
    // when no port could be had.
    virtual QUrl listenForRedirect(const QString& path) = 0;
    virtual void loadURL(const QUrl& address) = 0;
    // Shows the sheet over the parent; without a parent nothing is shown and the completion
    // is never called.
    virtual void showForWindow(QWindow* parent, Completion completion) = 0;
    // Ends the sheet: the completion gets what was caught so far (normally nothing).
    virtual void hide() = 0;
    // An address handed to the program (its URL schemes): true when it ended the sheet.
    virtual bool offerURL(const QUrl& address) = 0;
};
