#pragma once

#include "upload/TRAfterDownloadInfo.h"

#include <QUrl>

// The downloader as the shell calls it: fetch a web address (http or https only; the shell
// refuses anything else before it gets here) and then act as the info says. The downloader
// names the file it writes itself, inside the program's downloads or temporary folder; nothing
// of the address decides where it goes. Until one is built, the shell tells the user that
// downloads are not available.
class TRDownloadLink {
public:
    virtual ~TRDownloadLink() = default;

    virtual void downloadURL(const QUrl& url, const TRAfterDownloadInfo& info) = 0;
};
