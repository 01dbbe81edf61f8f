/*
 * Turns a request to fetch an image from an address into a running TRDownloadHandler and, once the
 * PNG file has arrived, into the action asked for. The request waits in m_downloadingURLs under
 * its address while the handler sits in m_handlers and reports back through the
 * TRDownloaderProtocol methods. Content or an error takes the request out of the map; the final
 * finished call takes the handler out of the list. The chosen action decides what becomes of the
 * temporary file: it is deleted, moved, or left in place for the editor or the upload object.
 */
#include "upload/TRDownloader.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRDownloadHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/UploaderProxy.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString trDownloaderTable = QStringLiteral("TRNotification");

bool trDownloaderRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}
} // namespace

// The handler calls downloaderFinishedItsWork from its own code, and that call drops the owning
// pointer. Deleting at once would destroy the object while its method is still on the stack, so
// deleteLater leaves it to the event loop.
void TRDownloader::HandlerDeleter::operator()(TRDownloadHandler* handler) const
{
    if (handler)
        handler->deleteLater();
}

TRDownloader::TRDownloader(Environment environment)
    : m_env(std::move(environment))
{
}

// The handlers live on until the event loop deletes them, so each is cut off first; otherwise a
// late report would reach a destroyed delegate.
TRDownloader::~TRDownloader()
{
    for (const auto& handler : m_handlers)
        handler->setDelegate(nullptr);
}

void TRDownloader::downloadURL(const QUrl& url, const TRAfterDownloadInfo& withInfo)
{
    // The request has to be in the map before the handler starts, as content is matched to its
    // action by address alone.
    m_downloadingURLs.insert_or_assign(url, withInfo);
    auto handler = std::unique_ptr<TRDownloadHandler, HandlerDeleter>(
        new TRDownloadHandler(url, *m_env.uploads, m_env.tracker, m_env.folder));
    handler->setDelegate(this);
    // The move below empties handler, hence the plain pointer. The handler is stored before it
    // starts, so that a finish reported from within start() still finds it in the list.
    TRDownloadHandler* started = handler.get();
    m_handlers.push_back(std::move(handler));
    started->start();
}

// An unnamed type passes, since the handler also examines the bytes themselves. The search is
// case-sensitive: "image/jpeg" passes and "text/html" does not.
bool TRDownloader::downloaderReceivedType(TRDownloadHandler*, const QString& mime, std::uint64_t)
{
    return mime.isEmpty() || mime.contains(QLatin1String("image"));
}

void TRDownloader::downloaderReceivedContent(TRDownloadHandler* handler, const QString& path, const QString& mime,
                                             std::uint64_t size)
{
    // With two downloads of one address, the first to arrive takes the entry; the second finds
    // none and ends here without acting.
    const auto found = m_downloadingURLs.find(handler->url());
    if (found == m_downloadingURLs.end())
        return;
    // Copied before the erase, which would leave a reference into the map dangling. With the entry
    // gone first, a new request for the same address made during the action is not removed
    // afterwards.
    const TRAfterDownloadInfo info = found->second;
    m_downloadingURLs.erase(found);
    switch (info.action()) {
    case TRAfterDownloadInfo::Copy:
        copy(path);
        break;
    case TRAfterDownloadInfo::ExternalEditor:
        openInExternalEditor(path);
        break;
    case TRAfterDownloadInfo::Save:
        save(path);
        break;
    case TRAfterDownloadInfo::Editor:
        openInEditor(path, info);
        break;
    case TRAfterDownloadInfo::Upload:
        upload(path, mime, size, info);
        break;
    default:
        break;
    }
}

void TRDownloader::downloaderReceivedError(TRDownloadHandler* handler, const std::optional<TRError>& error)
{
    // The entry is shared by all downloads of the address: if another one is still running, its
    // content will find no request.
    m_downloadingURLs.erase(handler->url());
    if (error)
        showFailure(*error);
}

void TRDownloader::downloaderFinishedItsWork(TRDownloadHandler* handler)
{
    // Compared by pointer, since several handlers may have the same URL.
    const auto it = std::find_if(m_handlers.begin(), m_handlers.end(),
                                 [handler](const auto& running) { return running.get() == handler; });
    if (it != m_handlers.end())
        m_handlers.erase(it);
}

void TRDownloader::tellUser(const QString& text)
{
    const TRUploadEnvironment& uploads = *m_env.uploads;
    if (TRUploadNotices* notices = uploads.notices ? uploads.notices() : nullptr)
        notices->showTextMessage(text);
}

// The log entry is written whether or not there are notices to show the error with.
void TRDownloader::showFailure(const TRError& error)
{
    const TRUploadEnvironment& uploads = *m_env.uploads;
    uploads.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    if (TRUploadNotices* notices = uploads.notices ? uploads.notices() : nullptr)
        notices->showNSWithTitle(trDownloaderRussian()
                                     ? QStringLiteral("Скачивание не удалось")
                                     : TRStrings::text(trDownloaderTable, QStringLiteral("Download failed")),
                                 error, true);
}

void TRDownloader::copy(const QString& path)
{
    const auto image = TRImage::initWithContentsOfFile(path, false, nullptr);
    QFile::remove(path); // the clipboard holds the image itself
    if (!image || !m_env.copyImage)
        return;
    m_env.copyImage(*image);
    tellUser(trDownloaderRussian() ? QStringLiteral("Изображение скопировано в буфер")
                                   : TRStrings::text(trDownloaderTable, QStringLiteral("TRImageCopiedString")));
}

void TRDownloader::openInExternalEditor(const QString& path)
{
    const TRUploadEnvironment& uploads = *m_env.uploads;
    const auto image = TRImage::initWithContentsOfFile(path, false, nullptr);
    QFile::remove(path); // the editor gets a file of its own
    if (!image)
        return;
    const int format = int(uploads.settings->advanced()->imageFileFormat());
    TRError error;
    // The path is only parsed for a fallback name here, so it does not matter that the file is
    // gone: "/tmp/a/cat.v2.png" gives "cat.v2".
    const auto saved = uploads.files->saveSystemTmpImage(
        *image, image->title().value_or(QFileInfo(path).completeBaseName()), format, &error);
    if (!saved) {
        showFailure(error);
        return;
    }
    QString reason;
    // reason stays empty when no opener is set, and the general text is used then.
    if (!m_env.openWithApplication
        || !m_env.openWithApplication(uploads.settings->externalEditorBundleName(), *saved, &reason))
        showFailure(TRError{TRDownloadHandler::errorDomain,
                            500,
                            reason.isEmpty() ? QStringLiteral("The external editor could not be started") : reason,
                            {}});
}

void TRDownloader::save(const QString& path)
{
    const QString folder = m_env.downloadsDir ? m_env.downloadsDir() : TRFolders::downloadsDir();
    const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    TRFolders::ensureDir(folder, 0755);
    // A file of that name stays as it is: the move fails and says so.
    if (QFileInfo::exists(target) || !QFile::rename(path, target)) {
        // The download is given up, so its temporary file goes too. The message looks at the
        // target again to tell a name already taken from other reasons for a failed move.
        QFile::remove(path);
        showFailure(
            TRError{TRDownloadHandler::errorDomain,
                    516,
                    QFileInfo::exists(target)
                        ? QStringLiteral("\"%1\" couldn't be moved to \"%2\" because an item with the same name "
                                         "already exists.")
                              .arg(QFileInfo(path).fileName(), folder)
                        : QStringLiteral("\"%1\" couldn't be moved to \"%2\".").arg(QFileInfo(path).fileName(), folder),
                    {}});
        return;
    }
    if (m_env.fileSaved)
        m_env.fileSaved(target);
}

void TRDownloader::openInEditor(const QString& path, const TRAfterDownloadInfo& info)
{
    TRImageEditorLink* editor = m_env.editor ? m_env.editor() : nullptr;
    if (!editor) {
        m_env.uploads->log->addError(QStringLiteral("Download not opened"),
                                     QStringLiteral("The image editor is not available in this version"), std::nullopt,
                                     TR_LOG_ORIGIN);
        tellUser(trDownloaderRussian() ? QStringLiteral("Редактор изображений в этой версии недоступен")
                                       : QStringLiteral("The image editor is not available in this version"));
        return;
    }
    const auto image = TRImage::initWithContentsOfFile(path, false, nullptr);
    if (!image)
        return;
    image->setResnapOwnerID(info.resnapOwnerID);
    image->setResnapDestionationID(info.resnapDestinationID);
    // The file is not deleted in this action, as the image names it as its source.
    image->setSource(path);
    image->setTitle(QFileInfo(path).completeBaseName());
    if (info.serviceInfo())
        image->setOriginalId(*info.serviceInfo());
    editor->setImage(image);
    editor->show();
}

void TRDownloader::upload(const QString& path, const QString& mime, std::uint64_t size, const TRAfterDownloadInfo& info)
{
    const auto object = TRUploadObject::initWithFilepath(path, mime, size, m_env.objects);
    if (!object || !m_env.proxy)
        return;
    // A service number wins over the folder: with service 3 and a serviceInfo, the object goes to
    // service 3. Only with service 0 does serviceInfo name a folder, and with neither the choice
    // is left to the proxy.
    if (info.service() != 0)
        m_env.proxy->uploadObject(object, info.service());
    else if (info.serviceInfo())
        m_env.proxy->uploadObjectToTavrilenFolder(object, *info.serviceInfo());
    else
        m_env.proxy->uploadObject(object);
}
