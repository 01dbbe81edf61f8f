#pragma once

// What a service page of the Account pane may answer: the pane sends reloadCredentials after
// showing the page (the page fills its fields from the settings and its account), and
// flushCredentials when the user leaves a page that keeps edited fields (the page stores them
// and writes the settings). A page answers only what it needs.
class TRCredentialsPage {
public:
    virtual ~TRCredentialsPage() = default;
    virtual void reloadCredentials() {}
    virtual void flushCredentials() {}
};
