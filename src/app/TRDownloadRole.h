#pragma once

#include "shell/TRDownloadLink.h"
#include "upload/TRDownloader.h"

// The downloader as the shell's downloads role: links from the URL schemes and the drop zone.
class TRDownloadRole : public TRDownloadLink {
public:
    explicit TRDownloadRole(TRDownloader& downloader)
        : m_downloader(downloader)
    {
    }

    void downloadURL(const QUrl& url, const TRAfterDownloadInfo& info) override { m_downloader.downloadURL(url, info); }

private:
    TRDownloader& m_downloader;
};
