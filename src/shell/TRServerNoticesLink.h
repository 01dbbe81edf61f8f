#pragma once

// The check for the maker's server notices. Until one is built, none is looked for.
class TRServerNoticesLink {
public:
    virtual ~TRServerNoticesLink() = default;

    // At start-up and after wake (the check then repeats on its own every 3 hours).
    virtual void checkForOTN() = 0;
};
