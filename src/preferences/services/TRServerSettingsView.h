#pragma once

#include "preferences/TRServicePage.h"
#include "preferences/services/TRAccountPageParts.h"
#include "upload/TRUploadConnectionDelegate.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TRServerAccount;
class TRUploadConnectionHandler;

// The page of one of the user's own servers (SFTP, FTP, WebDAV): host, port, user, password,
// folder and base address, each stored when its editing ends (the password in the keyring
// only), a Clear button, and "Test Settings", which runs the service's upload handler without
// an item and shows its outcome on the button for two seconds and in a notification.
class TRServerSettingsView : public TRServicePage, public TRUploadConnectionDelegate {
public:
    // Where the three pages differ.
    struct Variant {
        QString name; // "SFTP", "FTP", "WebDAV"
        QString portPlaceholder;
        // An empty folder is stored as "/" (else it stays empty).
        bool emptyFolderIsRoot = true;
        // Blanks are removed from host, user name and base address.
        bool removeBlanks = false;
        std::function<std::shared_ptr<TRServerAccount>()> account;
        // A handler of the service made without an item: a connection test.
        std::function<std::shared_ptr<TRUploadConnectionHandler>()> makeTestHandler;
        // A line under the buttons on how the host is read (empty: none).
        QString hostNote;
    };

    TRServerSettingsView(TRAccountPageParts parts, Variant variant, QSize size, QWidget* parent = nullptr);
    ~TRServerSettingsView() override;

    void reloadCredentials() override;
    void flushCredentials() override;
    // Stores the fields into the account (no write of the settings file).
    void readAccount();
    void testConnection();
    void clearAction();

    QLineEdit* hostField() const { return m_host; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passField() const { return m_pass; }
    QLineEdit* dirField() const { return m_dir; }
    QLineEdit* baseURLField() const { return m_baseURL; }
    QPushButton* testConnectionButton() const { return m_test; }
    QPushButton* clearButton() const { return m_clear; }
    QLabel* hostNote() const { return m_hostNote; }
    // The last test's outcome as the user was told it; empty before the first.
    QString lastResult() const { return m_lastResult; }

    // The button titles and messages of a test's outcomes.
    enum class Outcome { Succeeded, WrongCredentials, Unreachable, HostKeyChanged };
    static QString buttonTitle(Outcome outcome, bool russian);
    static QString message(Outcome outcome, const QString& service, bool russian);

    // TRUploadConnectionDelegate
    void uploadConnectionSuccessful() override;
    void uploadWrongCredentials() override;
    void uploadConnectionRefused() override;
    void uploadConnectionFailed(const QString& reason) override;
    void uploadHostKeyChanged(const QString& detail) override;

protected:
    TRAccountPageParts& parts() { return m_parts; }
    const Variant& variant() const { return m_variant; }
    // The page's width and the rows' geometry (top-left coordinates), for the extra controls.
    QRect fieldRect(int row) const;
    // The settings were changed by the page: written now.
    void writeSettings();
    // What the SFTP and FTP pages add to filling and storing.
    virtual void reloadExtras() { }
    virtual void storeExtras() { }
    // Tells the user of a keyring failure (nothing is stored in clear instead).
    void checkKeyring(bool ok, const QString& why);

private:
    // With a reason, the message is "NAME: connection failed: REASON".
    void showMessage(Outcome outcome, const QString& detail = {}, const QString& reason = {});
    void restoreTestButton();
    QLineEdit* addRow(int row, const QString& label, const QString& placeholder, bool secure = false);

    TRAccountPageParts m_parts;
    Variant m_variant;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_pass = nullptr;
    QLineEdit* m_dir = nullptr;
    QLineEdit* m_baseURL = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_hostNote = nullptr;
    QTimer* m_fadeTimer = nullptr;
    std::shared_ptr<TRUploadConnectionHandler> m_handler;
    QString m_lastResult;
    bool m_filling = false;
};
