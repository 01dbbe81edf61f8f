#pragma once

#include "teamsharing/TRZemlaCall.h"

struct TRUploadEnvironment;

// The team-sharing requests sent with the program's HTTPS request (User-Agent, no cookies,
// time-out, certificate checks, values encoded once).
class TRZemlaHTTPTransport : public TRZemlaTransport {
public:
    explicit TRZemlaHTTPTransport(const TRUploadEnvironment& environment);

    std::unique_ptr<Running> post(const TRZemlaCall& call, Done done, Progress progress, Failed failed) override;

private:
    const TRUploadEnvironment& m_environment;
};
