#pragma once

#include "foundation/TRNetwork.h"

#include <QImage>
#include <QUrl>

#include <chrono>
#include <functional>


// Loads the team icons of the team-sharing accounts in the background.
class TRTeamIconLoader {
public:
    // An icon that moves no byte for this long is given up.
    static constexpr std::chrono::milliseconds timeout{15000};

    // `network` lives on the main thread and outlives the loader.
    explicit TRTeamIconLoader(TRNetwork network);

    // Fetches the image at the address; `done` runs on the main thread with it, or with a null
    // image when nothing that decodes as an image arrives in time (at once for an address that
    // is not HTTPS). Certificate checks stay on, and nothing is fetched over plain HTTP.
    void load(const QUrl& url, std::function<void(const QImage&)> done);

private:
    TRNetwork m_network;
};
