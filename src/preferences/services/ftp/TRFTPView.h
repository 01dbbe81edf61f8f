#pragma once

#include "preferences/services/TRServerSettingsView.h"

class QCheckBox;

// The FTP page: the server page with "Use passive mode" on the port row; blanks are removed
// from host, user name and base address, and an empty folder stays empty.
class TRFTPView : public TRServerSettingsView {
public:
    TRFTPView(TRAccountPageParts parts, QSize size, QWidget* parent = nullptr);

    QCheckBox* usePassiveCheck() const { return m_passive; }

protected:
    void reloadExtras() override;

private:
    QCheckBox* m_passive;
};
