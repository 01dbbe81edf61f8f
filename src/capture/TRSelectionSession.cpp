#include "capture/TRSelectionSession.h"

bool TRSelectionSession::acceptEnd(Time now)
{
    if (m_lastEnd && now - *m_lastEnd <= quickEnd)
        return false;
    m_lastEnd = now;
    return true;
}
