#include "settings/TRAccountsSettingItem.h"

#include "settings/TRSettingsLog.h"

TRAccountsSettingItem::TRAccountsSettingItem(const QString& key, const Environment& environment)
    : TRComplexSettingItem(key)
    , m_tavrilen(std::make_shared<TRTavrilenAccount>(QStringLiteral("Tavrilen"), environment.keychain))
    , m_ftp(std::make_shared<TRFTPAccount>(QStringLiteral("FTP"), environment.keychain))
    , m_sftp(std::make_shared<TRSFTPAccount>(QStringLiteral("SFTP"), environment.keychain))
    , m_webDAV(std::make_shared<TRWebDavAccount>(QStringLiteral("WebDAV"), environment.keychain))
    , m_s3(std::make_shared<TRS3Account>(QStringLiteral("S3"), environment.keychain, environment.defaultsFile))
    , m_evernote(std::make_shared<TREvernoteAccount>(QStringLiteral("Evernote"), environment.keychain))
    , m_dropbox(std::make_shared<TRDropboxAccount>(QStringLiteral("Dropbox"), environment.keychain))
    , m_yandexDisk(std::make_shared<TRYandexDiskAccount>(QStringLiteral("Yandex.Disk"), environment.keychain))
    , m_boxCom(std::make_shared<TRBoxComAccount>(QStringLiteral("BoxCom"), environment.keychain))
    , m_cloudApp(std::make_shared<TRCloudAppAccount>(QStringLiteral("CloudApp"), environment.keychain))
    , m_defaultUploadService(TREnumSettingItem::create(QStringLiteral("Default upload service"), 0, 0, 255))
    , m_uploadService(TREnumSettingItem::create(QStringLiteral("Upload service"), 0, 0, 255))
    , m_googleDrive(std::make_shared<TRGoogleDriveAccount>(QStringLiteral("GoogleDrive"), environment.keychain,
                                                           environment.googleDrive))
    , m_zemla(std::make_shared<TRZemlaServiceItem>(zemlaKey, environment.keychain, environment.teamIcons))
    , m_iCloudDrive(std::make_shared<TRiCloudDriveAccount>(iCloudDriveKey))
{
    m_iCloudDrive->initilize();
    setItems({m_tavrilen, m_ftp, m_sftp, m_webDAV, m_s3, m_evernote, m_dropbox, m_yandexDisk, m_boxCom, m_cloudApp,
              m_defaultUploadService, m_uploadService, m_googleDrive, m_zemla, m_iCloudDrive});
    setIsNull(false);

    for (TRAccountProtocol* record : std::initializer_list<TRAccountProtocol*>{
             m_tavrilen.get(), m_sftp.get(), m_ftp.get(), m_webDAV.get(), m_s3.get(), m_dropbox.get(), m_evernote.get(),
             m_yandexDisk.get(), m_boxCom.get(), m_cloudApp.get(), m_googleDrive.get(), m_iCloudDrive.get()})
        record->registerService(m_services);
    m_zemla->registerService(m_services);
    // 11 counts the numbers 0 to 10; a caller that takes it for a destination has gone wrong.
    m_services.registerService(11, TRUploadServiceRegistry::unnamed, [] {
        TRSettingsLog::console(QStringLiteral("ServiceCount selected???"));
        return false;
    });
    // YouTube is offered only for recordings and asks for its account when it uploads.
    m_services.registerService(u"youtube", [] { return true; });
}

QStringList TRAccountsSettingItem::clearAllAccounts()
{
    QStringList refused;
    auto clear = [&](TRAccountProtocol& account, const QString& name) {
        const auto result = account.clearAccount();
        if (!result.ok())
            refused << QStringLiteral("%1: %2").arg(name, result.message);
    };
    clear(*m_tavrilen, m_tavrilen->key());
    clear(*m_ftp, m_ftp->key());
    clear(*m_sftp, m_sftp->key());
    clear(*m_webDAV, m_webDAV->key());
    clear(*m_s3, m_s3->key());
    clear(*m_evernote, m_evernote->key());
    clear(*m_dropbox, m_dropbox->key());
    clear(*m_yandexDisk, m_yandexDisk->key());
    clear(*m_boxCom, m_boxCom->key());
    clear(*m_cloudApp, m_cloudApp->key());
    clear(*m_googleDrive, m_googleDrive->key());
    clear(*m_iCloudDrive, m_iCloudDrive->key());
    for (const auto& account : m_zemla->getAllAccounts())
        clear(*account, QStringLiteral("%1 %2").arg(m_zemla->key(), account->teamName().value_or(QString())));
    return refused;
}
