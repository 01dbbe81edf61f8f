#pragma once

#include "preferences/services/TRCloudAccountPage.h"

#include <QMap>

#include <functional>

class TRGoogleDriveFolders;
class TRGoogleDriveSignIn;
class TRSettingsManager;
struct TRUploadEnvironment;

// The Google Drive page of the Account pane. Signed out: the browser sign-in block. Signed in:
// the user's e-mail on the sign-out line, the remote folder chooser over the user's Drive
// folders (the top list, then each folder's subfolders); the switch for public links is the
// frame's.
// Saving keeps the folder's id and its path; saving at the top forgets the folder (uploads land
// in the Drive's root). A saved folder that Drive says is gone or trashed is forgotten, with
// an alert; a folder that merely could not be read now is kept.
class TRGoogleDriveSettingsView : public TRCloudAccountPage {
public:
    static inline const QString title = QStringLiteral("Google Drive");

    struct Environment {
        TRSettingsManager& settings;
        TRGoogleDriveSignIn& signIn;
        const TRUploadEnvironment& uploads;
        // A modal alert over the page.
        std::function<void(QWidget* page, const QString& text)> alert;
        // The settings changed (the frame's marks, and the write).
        std::function<void()> changed;
        bool russian = false;
    };

    TRGoogleDriveSettingsView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRGoogleDriveSettingsView() override;

    void flushCredentials() override;

private:
    std::optional<QString> signedInAs() const override;
    void login() override;
    void logout() override;
    void saved(const QString& path) override;
    void reloadSignedIn() override;
    void listFolders(const QString& path, Reply reply) override;
    void willEnter(const QString& parent, int row, const QString& child) override;

    Environment m_env;
    TRGoogleDriveFolders* m_folders;
    // The Drive id of each path the user opened or saved (the folder of the row chosen), and
    // the ids of each path's last listing, row by row.
    QMap<QString, QString> m_ids;
    QMap<QString, QStringList> m_rows;
};
