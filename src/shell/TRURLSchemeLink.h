#pragma once

#include <QUrl>

// The handler of the program's URL schemes. Until one is built, the URLs the program is
// given are logged as not handled.
class TRURLSchemeLink {
public:
    virtual ~TRURLSchemeLink() = default;

    // Start-up, before launch finishes: the handler takes the program's default schemes.
    virtual void setupDefaultSchemes() = 0;
    // Once start-up has finished it runs the URL it held from before.
    virtual void setAppInitialized(bool initialized) = 0;
    virtual void handleURL(const QUrl& url) = 0;
};
