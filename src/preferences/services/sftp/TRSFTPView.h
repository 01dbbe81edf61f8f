#pragma once

#include "preferences/services/TRServerSettingsView.h"

#include <functional>

// The SFTP page: the server page with the key button right of the port ("Use key" copies the
// chosen private key into the settings folder, readable by the user alone, and signs in with
// it instead of the password; "Remove key" deletes the copy).
class TRSFTPView : public TRServerSettingsView {
public:
    // Asks the user for the key file; an empty answer is a cancel.
    using KeyChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;

    TRSFTPView(TRAccountPageParts parts, QSize size, QWidget* parent = nullptr, KeyChooser chooser = {});

    QPushButton* usePrivateKeyButton() const { return m_keyButton; }
    void usePrivateKey();

protected:
    void reloadExtras() override;

private:
    QPushButton* m_keyButton;
    KeyChooser m_chooser;
};
