#include "preferences/services/TRAccountPages.h"

#include "preferences/TRBackSFTPView.h"

#include "preferences/services/ftp/TRFTPView.h"
#include "preferences/services/icloud/TRiCloudSettingsView.h"
#include "preferences/services/s3/TRS3SettingsView.h"
#include "preferences/services/sftp/TRSFTPView.h"
#include "preferences/services/tavrilen/TRTavrilenAccountView.h"
#include "preferences/services/webdav/TRWebDAVView.h"

#include <QPushButton>

QWidget* TRAccountPages::makePage(int service, QSize size, QWidget* parent) const
{
    switch (service) {
    case 0:
        return m_parts.queue ? new TRTavrilenAccountView(m_parts, size, parent) : nullptr;
    case 1:
        return new TRSFTPView(m_parts, size, parent);
    case 2:
        return new TRFTPView(m_parts, size, parent);
    case 3:
        return new TRWebDAVView(m_parts, size, parent);
    case 4: {
        auto* page = new TRS3SettingsView(m_parts, size, parent);
        // In the pane the frame has the one "Clear" button: it clears this page.
        if (auto* frame = dynamic_cast<TRBackSFTPView*>(parent)) {
            frame->setClearAction([page] { page->clearAction(); });
            page->clearButton()->hide();
        }
        return page;
    }
    case 13:
        return new TRiCloudSettingsView(m_parts, size, parent);
    default:
        return nullptr;
    }
}
