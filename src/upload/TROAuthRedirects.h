#pragma once

#include <QUrl>

class TROAuthSheet;

// The sign-in sheet that waits for a redirect, as the program has one at a time: a sheet that
// is shown ends the one that waited before it, and addresses handed to the program through its
// URL schemes are offered to the waiting sheet. Main thread.
class TROAuthRedirects {
public:
    TROAuthRedirects() = default;
    TROAuthRedirects(const TROAuthRedirects&) = delete;
    TROAuthRedirects& operator=(const TROAuthRedirects&) = delete;

    // The sheet now waits; one that waited before is hidden (its completion gets nothing).
    void sheetShown(TROAuthSheet* sheet);
    // The sheet no longer waits (hidden, or gone).
    void sheetHidden(TROAuthSheet* sheet);
    TROAuthSheet* waitingSheet() const { return m_waiting; }
    // True when the waiting sheet took the address.
    bool offerURL(const QUrl& address);

private:
    TROAuthSheet* m_waiting = nullptr;
};
