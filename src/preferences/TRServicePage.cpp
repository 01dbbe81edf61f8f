#include "preferences/TRServicePage.h"

#include "preferences/TRServiceLogoutLine.h"

void TRServicePage::setLogoutLine(TRServiceLogoutLine* line)
{
    if (!line)
        return;
    // Handed again while shown: it stays hidden, and what to restore is kept.
    if (line != m_logoutLine) {
        m_logoutLine = line;
        m_logoutLineWasShown = !line->isHidden();
    }
    line->hide();
}

void TRServicePage::hideEvent(QHideEvent* event)
{
    flushCredentials();
    // The next page finds the frame's line as it was.
    if (m_logoutLine) {
        m_logoutLine->setVisible(m_logoutLineWasShown);
        m_logoutLine = nullptr;
    }
    QWidget::hideEvent(event);
}
