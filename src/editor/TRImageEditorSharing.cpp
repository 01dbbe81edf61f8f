#include "editor/TRImageEditorSharing.h"

#include "editor/TRImageEditor.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "upload/services/icloud/TRSyncedFolder.h"
#include "widgets/TRExportMenuTitles.h"

#include <QDir>

TRImageEditorSharing::TRImageEditorSharing(TRImageEditor& editor)
    : m_editor(editor)
{
}

void TRImageEditorSharing::toolbarShareToService(int share)
{
    if (m_editor.exports().usage)
        m_editor.exports().usage->editorUploadWithSource(2);
    m_editor.hideShareWindow();
    _share(share);
}

QUrl TRImageEditorSharing::shareAddress(int share, const QString& title, const QString& file, const QUrl& welcomePage)
{
    const auto field = [](const char* name, const QString& value) {
        return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    };
    const QString welcome = welcomePage.toString(QUrl::FullyEncoded);
    QByteArray address;
    switch (share) {
    case email:
        address = "mailto:?" + field("subject", title) + '&'
                  + field("body", QStringLiteral("\n\nMade with Tavrilen.\n") + welcome);
        // The attachment field that xdg-email writes and the desktop's mail programs read.
        if (!file.isEmpty())
            address += '&' + field("attach", QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        break;
    case facebook:
        address = "https://www.facebook.com/sharer/sharer.php?" + field("u", welcome);
        break;
    case twitter:
        address = "https://twitter.com/intent/tweet?" + field("text", title) + '&' + field("url", welcome);
        break;
    default:
        return QUrl();
    }
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

void TRImageEditorSharing::_share(int share)
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (share == syncedFolder)
        return icloudUpload();
    if (share != email && share != facebook && share != twitter)
        return;
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image || !env.openURL)
        return;
    const QString title = image->title().value_or(QString());
    QString file;
    if (share == email && env.files) {
        // The mail program reads the file later: it goes where start-up cleaning does not reach.
        TRError error;
        file = env.files->saveSystemTmpImage(*image, title, m_editor.imageFileFormat(), &error).value_or(QString());
        if (file.isEmpty())
            return tell(QStringLiteral("The image could not be written: %1").arg(error.description));
    }
    const QUrl address = shareAddress(share, title, file, env.welcomePage);
    if (!env.openURL(address))
        return tell(
            QStringLiteral("Nothing opened %1")
                .arg(address.scheme() == QLatin1String("mailto") ? QStringLiteral("the e-mail") : address.host()));
    // A web share is finished in the browser, which does not report back: nothing is said to
    // have been posted.
    if (share != email && env.settings && env.settings->closeAfterUpload())
        m_editor.hide();
}

void TRImageEditorSharing::icloudUpload()
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (!env.settings || !env.files)
        return;
    // The chosen folder inside the synced folder; a stored path leading out of it is refused.
    const TRSyncedFolder::Location location = TRSyncedFolder::locate(*env.settings->accounts()->iCloudDrive());
    if (location.folder.isEmpty()) {
        // Told how to choose one, on the page where it is chosen.
        if (location.notChosen && env.preferences)
            if (TRSettingsWindowLink* preferences = env.preferences())
                preferences->showAtAccountWithSelectedService(13);
        return tell(location.error);
    }
    const QString folder = location.folder;
    if (!QDir().mkpath(folder))
        return tell(QStringLiteral("The folder %1 could not be made in the synced folder.").arg(folder));
    const std::shared_ptr<TRImage> image = m_editor.image();
    if (!image)
        return;
    const std::shared_ptr<TRAdvancedSettingsItem> advanced = env.settings->advanced();
    // "The smaller of both" is sent as JPEG, so that the content matches the name.
    const int format = advanced->imageFileFormat() == TRAdvancedSettingsItem::PNG ? 1 : 0;
    TRError error;
    const TRImageData encoded
        = env.files->dataFromImage(*image, format, static_cast<unsigned>(advanced->jpegQuality()), true, &error);
    if (!encoded.data)
        return tell(QStringLiteral("The image could not be encoded: %1").arg(error.description));
    const QString name = TRFileManager::safeFileName(image->title().value_or(QString())) + QLatin1Char('.')
                         + (format == 1 ? QStringLiteral("png") : QStringLiteral("jpg"));
    // Written beside its place and renamed over what was there.
    const std::optional<QString> path = env.files->saveData(*encoded.data, folder + QLatin1Char('/') + name, &error);
    if (!path)
        return tell(QStringLiteral("The image could not be copied into %1: %2").arg(folder, error.description));
    if (env.showFileMessage)
        env.showFileMessage(TRExportMenuTitles::copiedToSyncedFolderText(), *path);
}

void TRImageEditorSharing::tell(const QString& text)
{
    const TRImageEditorExportEnvironment& env = m_editor.exports();
    if (env.log)
        env.log->addError(QStringLiteral("Share"), text, std::nullopt, TR_LOG_ORIGIN);
    if (env.showMessage)
        env.showMessage(QStringLiteral("Image Editor"), text, QUrl());
}
