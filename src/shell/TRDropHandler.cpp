#include "shell/TRDropHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "shell/TRFileRefusal.h"
#include "upload/TRURLHandler.h"

namespace {
QString trFolderId(const QJsonObject& folder)
{
    const QJsonValue id = folder.value(QStringLiteral("id"));
    return id.isString() ? id.toString() : QString::number(id.toVariant().toLongLong());
}
} // namespace

TRDropHandler::TRDropHandler(Environment environment)
    : m_env(std::move(environment))
{
}

void TRDropHandler::unavailable(const QString& name, const QString& reason, const QString& english,
                                const QString& russian)
{
    m_env.log.addError(name, reason, std::nullopt, TR_LOG_ORIGIN);
    if (m_env.showTextMessage)
        m_env.showTextMessage(TRStrings::getSystemLanguage() == 1 ? russian : english);
}

void TRDropHandler::uploadFiles(const QStringList& paths, const TRUploadDestination& destination, bool everyImage)
{
    if (!m_env.uploadImage || !m_env.uploadFile) {
        unavailable(QStringLiteral("Upload not available"),
                    QStringLiteral("Nothing uploads %1 dropped file(s) in this version").arg(paths.size()),
                    QStringLiteral("Uploads are not available in this version."),
                    QStringLiteral("Загрузка в этой версии недоступна."));
        return;
    }
    const bool applyTemplate = m_env.applyTemplate && m_env.applyTemplate();
    // Each item's title, from its own and its MIME type (a HEIC photo's thus passes the template
    // twice: once as it loads, once as an item).
    Environment::Retitle retitle;
    if (applyTemplate)
        retitle = [titles = &m_env.titles](const QString& title, const QString& mime) {
            return titles->withItemName(title, mime);
        };
    for (const QString& path : paths) {
        // A FIFO or a device would hold the program as soon as it is read.
        if (const std::optional<TRFileRefusal::Reason> refused = TRFileRefusal::forUpload(path)) {
            refuse(path, *refused);
            continue;
        }
        auto image = TRImage::initWithContentsOfFile(path, applyTemplate, &m_env.titles);
        // A HEIC photo (or, on a service row, any image) goes re-encoded in the settings' format.
        if (image && (everyImage || path.contains(QLatin1String("heic"))))
            m_env.uploadImage(image, destination, retitle);
        else
            m_env.uploadFile(path, destination, retitle);
    }
}

void TRDropHandler::uploadImage(const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination)
{
    if (!m_env.uploadImage) {
        unavailable(QStringLiteral("Upload not available"), QStringLiteral("Nothing uploads a dropped image"),
                    QStringLiteral("Uploads are not available in this version."),
                    QStringLiteral("Загрузка в этой версии недоступна."));
        return;
    }
    m_env.uploadImage(image, destination, {});
}

void TRDropHandler::openInEditor(const std::shared_ptr<TRImage>& image)
{
    if (!m_env.editor) {
        unavailable(QStringLiteral("Editor not available"), QStringLiteral("No editor to open a dropped image in"),
                    QStringLiteral("The editor is not available in this version."),
                    QStringLiteral("Редактор в этой версии недоступен."));
        return;
    }
    m_env.editor->setImage(image);
    m_env.editor->show();
}

void TRDropHandler::download(const QUrl& url, const TRAfterDownloadInfo& info)
{
    // Only web addresses are fetched: a dropped file: or other address would read or start
    // something on this computer.
    if (!TRURLHandler::isWebLink(url)) {
        unavailable(QStringLiteral("Drop not handled"),
                    QStringLiteral("Not a web address: %1").arg(url.toDisplayString(QUrl::RemoveUserInfo)),
                    QStringLiteral("The dropped link does not point to a web address."),
                    QStringLiteral("Перетащенная ссылка не ведёт на веб-адрес."));
        return;
    }
    TRDownloadLink* downloads = m_env.downloads ? m_env.downloads() : nullptr;
    if (!downloads) {
        unavailable(QStringLiteral("Download not available"),
                    QStringLiteral("Nothing downloads %1 in this version")
                        .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
                    QStringLiteral("Downloads are not available in this version."),
                    QStringLiteral("Загрузка файлов по ссылке в этой версии недоступна."));
        return;
    }
    downloads->downloadURL(url, info);
}

void TRDropHandler::droppedImageURL(const QUrl& url)
{
    download(url, TRAfterDownloadInfo::instanceForDefaultUploadService(m_env.defaultService()));
}

void TRDropHandler::droppedImageURL(const QUrl& url, const QJsonObject& onFolder)
{
    download(url, TRAfterDownloadInfo::instanceForUploadToTavrilenFolder(trFolderId(onFolder)));
}

void TRDropHandler::droppedImageURLOnEditor(const QUrl& url)
{
    download(url, TRAfterDownloadInfo::instanceForTavrEditor());
}

void TRDropHandler::droppedImageURL(const QUrl& url, int onService)
{
    download(url, TRAfterDownloadInfo::instanceForUploadToService(onService));
}

void TRDropHandler::droppedSiteURL(const QUrl& url)
{
    droppedImageURL(url);
}

void TRDropHandler::droppedSiteURL(const QUrl& url, const QJsonObject& onFolder)
{
    droppedImageURL(url, onFolder);
}

void TRDropHandler::droppedSiteURLOnEditor(const QUrl& url)
{
    droppedImageURLOnEditor(url);
}

void TRDropHandler::droppedSiteURL(const QUrl& url, int onService)
{
    droppedImageURL(url, onService);
}

void TRDropHandler::droppedImage(const std::shared_ptr<TRImage>& image)
{
    uploadImage(image, TRUploadDestination::defaultService());
}

void TRDropHandler::droppedImage(const std::shared_ptr<TRImage>& image, const QJsonObject& onFolder)
{
    uploadImage(image, TRUploadDestination::toTavrilenFolder(trFolderId(onFolder)));
}

void TRDropHandler::droppedImageOnEditor(const std::shared_ptr<TRImage>& image)
{
    if (!image->title() || image->title()->isEmpty())
        image->setTitle(m_env.titles.withItemName(QStringLiteral("Web Image"), QStringLiteral("image")));
    openInEditor(image);
}

void TRDropHandler::droppedImage(const std::shared_ptr<TRImage>& image, int onService)
{
    uploadImage(image, TRUploadDestination::toService(onService));
}

void TRDropHandler::droppedFilenames(const QStringList& paths)
{
    uploadFiles(paths, TRUploadDestination::defaultService(), false);
}

void TRDropHandler::droppedFilenames(const QStringList& paths, const QJsonObject& onFolder)
{
    uploadFiles(paths, TRUploadDestination::toTavrilenFolder(trFolderId(onFolder)), false);
}

void TRDropHandler::droppedFilenamesOnEditor(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString& path = paths.first();
    const std::optional<QString> mime = TRFileManager::mimeForPath(path);
    if (mime && TRFileManager::isMimeVideo(*mime)) {
        if (m_env.openVideo)
            m_env.openVideo(path);
        return;
    }
    // Any other file is refused, and the user told why; one that is no regular file is never read.
    if (auto image = TRImage::initWithContentsOfFile(path, m_env.applyTemplate && m_env.applyTemplate(), &m_env.titles))
        openInEditor(image);
    else
        refuse(path, TRFileRefusal::afterFailedRead(path));
}

void TRDropHandler::refuse(const QString& path, TRFileRefusal::Reason reason)
{
    m_env.log.addError(QStringLiteral("Drop not handled"), TRFileRefusal::text(path, reason), std::nullopt,
                       TR_LOG_ORIGIN);
    if (m_env.showTextMessage)
        m_env.showTextMessage(TRFileRefusal::text(path, reason));
}

void TRDropHandler::droppedFilenames(const QStringList& paths, int onService)
{
    uploadFiles(paths, TRUploadDestination::toService(onService), true);
}

void TRDropHandler::droppedFilenamesOnChannel(const QStringList& paths, const QString& teamId,
                                              const QString& channelId)
{
    if (m_env.uploadFilesToChannel)
        m_env.uploadFilesToChannel(paths, teamId, channelId);
}
