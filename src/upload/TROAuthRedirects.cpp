#include "upload/TROAuthRedirects.h"

#include "upload/TROAuthSheet.h"

#include <utility>

void TROAuthRedirects::sheetShown(TROAuthSheet* sheet)
{
    if (m_waiting == sheet)
        return;
    // A second sign-in cancels the first.
    if (TROAuthSheet* earlier = std::exchange(m_waiting, nullptr))
        earlier->hide();
    m_waiting = sheet;
}

void TROAuthRedirects::sheetHidden(TROAuthSheet* sheet)
{
    if (m_waiting == sheet)
        m_waiting = nullptr;
}

bool TROAuthRedirects::offerURL(const QUrl& address)
{
    return m_waiting && m_waiting->offerURL(address);
}
