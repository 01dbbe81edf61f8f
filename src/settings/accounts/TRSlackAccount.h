#pragma once

#include "settings/accounts/TRZemlaAccount.h"

// A Slack account of the team-sharing service; accounts read from settings.json are made as this.
class TRSlackAccount : public TRZemlaAccount {
public:
    using TRZemlaAccount::TRZemlaAccount;
};
