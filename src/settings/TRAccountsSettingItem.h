#pragma once

#include "settings/TRComplexSettingItem.h"
#include "settings/TREnumSettingItem.h"
#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRBoxComAccount.h"
#include "settings/accounts/TRCloudAppAccount.h"
#include "settings/accounts/TRDropboxAccount.h"
#include "settings/accounts/TREvernoteAccount.h"
#include "settings/accounts/TRFTPAccount.h"
#include "settings/accounts/TRGoogleDriveAccount.h"
#include "settings/accounts/TRS3Account.h"
#include "settings/accounts/TRSFTPAccount.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "settings/accounts/TRWebDavAccount.h"
#include "settings/accounts/TRYandexDiskAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "settings/accounts/TRiCloudDriveAccount.h"

#include <functional>

class TRGoogleDriveAuth;
class TRTeamIconLoader;

// "Accounts": one record per upload service, the team-sharing accounts, the iCloud Drive
// folder, the default upload service and the upload service of the old settings file.
//
// Service numbers: 0 the maker's cloud, 1 SFTP, 2 FTP, 3 WebDAV, 4 Amazon S3, 5 Dropbox,
// 6 Evernote, 7 Yandex Disk, 8 Box, 9 CloudApp, 10 Google Drive, 11 the count of 0 to 10,
// 12 YouTube, 13 iCloud Drive, 23 the team-sharing service, 255 none. Each record registers its
// own number in services(); numbers without a record are registered here.
class TRAccountsSettingItem : public TRComplexSettingItem {
public:
    struct Environment {
        TRKeychain* keychain = nullptr; // where the secrets live; none: they cannot be kept
        QString defaultsFile; // receives the S3 copy; empty: no copy
        TRTeamIconLoader* teamIcons = nullptr; // may be null: no team icons
        std::function<TRGoogleDriveAuth*()> googleDrive; // the Google sign-in; may answer null
    };

    static inline const QString zemlaKey = QStringLiteral("Zemla");
    static inline const QString iCloudDriveKey = QStringLiteral("iCloud Drive");

    TRAccountsSettingItem(const QString& key, const Environment& environment);

    std::shared_ptr<TRTavrilenAccount> tavrilen() const { return m_tavrilen; }
    std::shared_ptr<TRFTPAccount> ftp() const { return m_ftp; }
    std::shared_ptr<TRSFTPAccount> sftp() const { return m_sftp; }
    std::shared_ptr<TRWebDavAccount> webDAV() const { return m_webDAV; }
    std::shared_ptr<TRS3Account> s3() const { return m_s3; }
    std::shared_ptr<TREvernoteAccount> evernote() const { return m_evernote; }
    std::shared_ptr<TRDropboxAccount> dropbox() const { return m_dropbox; }
    std::shared_ptr<TRYandexDiskAccount> yandexDisk() const { return m_yandexDisk; }
    std::shared_ptr<TRBoxComAccount> boxCom() const { return m_boxCom; }
    std::shared_ptr<TRCloudAppAccount> cloudApp() const { return m_cloudApp; }
    std::shared_ptr<TREnumSettingItem> defaultUploadService() const { return m_defaultUploadService; }
    std::shared_ptr<TREnumSettingItem> uploadService() const { return m_uploadService; }
    std::shared_ptr<TRGoogleDriveAccount> googleDrive() const { return m_googleDrive; }
    std::shared_ptr<TRZemlaServiceItem> zemla() const { return m_zemla; }
    std::shared_ptr<TRiCloudDriveAccount> iCloudDrive() const { return m_iCloudDrive; }

    // The service numbers with their names and whether each is ready for use.
    const TRUploadServiceRegistry& services() const { return m_services; }
    // The account-side name of a service number; "Tavrilen" for numbers without a name.
    QString serviceName(int number) const { return m_services.serviceName(number); }

    void setiCloudDrivePath(const QString& path) { m_iCloudDrive->setPath(path); }
    QString getiCloudDrivePath() const { return m_iCloudDrive->path().value_or(QString()); }

    // Signs every account out, team-sharing accounts included, so that no secret of them is
    // left in the keyring. Answers the accounts whose secrets the keyring could not delete,
    // each with the keyring's reason.
    QStringList clearAllAccounts();

private:
    const std::shared_ptr<TRTavrilenAccount> m_tavrilen;
    const std::shared_ptr<TRFTPAccount> m_ftp;
    const std::shared_ptr<TRSFTPAccount> m_sftp;
    const std::shared_ptr<TRWebDavAccount> m_webDAV;
    const std::shared_ptr<TRS3Account> m_s3;
    const std::shared_ptr<TREvernoteAccount> m_evernote;
    const std::shared_ptr<TRDropboxAccount> m_dropbox;
    const std::shared_ptr<TRYandexDiskAccount> m_yandexDisk;
    const std::shared_ptr<TRBoxComAccount> m_boxCom;
    const std::shared_ptr<TRCloudAppAccount> m_cloudApp;
    const std::shared_ptr<TREnumSettingItem> m_defaultUploadService;
    const std::shared_ptr<TREnumSettingItem> m_uploadService;
    const std::shared_ptr<TRGoogleDriveAccount> m_googleDrive;
    const std::shared_ptr<TRZemlaServiceItem> m_zemla;
    const std::shared_ptr<TRiCloudDriveAccount> m_iCloudDrive;
    // Declared after the records, so that it goes before them: its answers ask them.
    TRUploadServiceRegistry m_services;
};
