#include "upload/TRDownloadHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "foundation/TRWorkThreads.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRDownloaderProtocol.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressTracker.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr auto trDownloadConvertDelay = std::chrono::seconds(1);
const QString trDownloadFallbackName = QStringLiteral("download");

bool trDownloadRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

// Creates the file anew: a name that is taken gets a number, never an overwrite.
std::unique_ptr<QFile> trDownloadCreateFile(const QString& folder, const QString& name, QString* path)
{
    const QFileInfo info(name);
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix
        = info.suffix().isEmpty() || info.completeBaseName().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 0; n < 1000; ++n) {
        const QString candidate
            = folder + QLatin1Char('/')
              + (n == 0 ? base + suffix : QStringLiteral("%1 %2%3").arg(base).arg(n + 1).arg(suffix));
        auto file = std::make_unique<QFile>(candidate);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *path = candidate;
            return file;
        }
        if (!QFileInfo::exists(candidate))
            return nullptr; // not a name clash: the folder cannot be written
    }
    return nullptr;
}
} // namespace

TRDownloadHandler::TRDownloadHandler(const QUrl& url, const TRUploadEnvironment& environment,
                                     TRProgressTracker* tracker, QString folder, QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_environment(environment)
    , m_tracker(tracker)
    , m_folder(std::move(folder))
    , m_alive(std::make_shared<bool>(true))
{
}

TRDownloadHandler::~TRDownloadHandler()
{
    m_environment.notifications->removeObserver(this);
    dropReply();
    if (m_file)
        removeFile();
}

QString TRDownloadHandler::filenameForURL(const QUrl& url)
{
    QString name = TRString::filenameSanitize(url.fileName(QUrl::FullyDecoded)).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = trDownloadFallbackName;
    return name;
}

void TRDownloadHandler::tellUser(const QString& text)
{
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(text);
}

void TRDownloadHandler::startAnimation()
{
    if (m_tracker && !m_environment.settings->appearanceShowAnimationProgress())
        m_tracker->startLoadingAnimation();
}

void TRDownloadHandler::stopAnimation()
{
    if (m_tracker)
        m_tracker->stopLoadingAnimation();
}

void TRDownloadHandler::start()
{
    if (m_active || m_done)
        return;
    m_active = true;
    if (m_url.isEmpty() || !m_url.isValid()) {
        fail(TRError{QStringLiteral("NSCocoaErrorDomain"),
                     404,
                     QStringLiteral("URL is nil"),
                     {{QStringLiteral("reason"), QStringLiteral("URL is nil")}}});
        return;
    }
    const QString scheme = m_url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(TRError{errorDomain, 400, QStringLiteral("Only web addresses (http, https) can be downloaded"), {}});
        return;
    }
    startAnimation();

    m_filename = filenameForURL(m_url);
    if (m_environment.settings->advanced()->applyTemplateToOpenedFiles()) {
        const QString titled = TRString::filenameSanitize(TRFilenameTemplate::instance().withItemName(
            QFileInfo(m_filename).completeBaseName(), QStringLiteral("image")));
        if (!titled.isEmpty())
            m_filename
                = QFileInfo(m_filename).suffix().isEmpty() ? titled : titled + '.' + QFileInfo(m_filename).suffix();
    }

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_environment.requestTimeout.count()));
    request.setRawHeader("User-Agent", TRHTTPRequest::userAgent());
    m_reply = m_environment.network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TRDownloadHandler::responseArrived);
    connect(m_reply, &QNetworkReply::readyRead, this, &TRDownloadHandler::dataArrived);
    connect(m_reply, &QNetworkReply::finished, this, &TRDownloadHandler::replyFinished);

    m_environment.notifications->addObserver(TRNotificationName::cancelFileDownloadFromURI, this,
                                             [this](const QString&, const QObject*, const QVariantMap&) { stop(); });
    m_environment.notifications->post(TRNotificationName::initProgressForDownloader);
}

void TRDownloadHandler::responseArrived()
{
    if (m_done || !m_reply || m_file)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        fail(TRError{QStringLiteral("NSCocoaErrorDomain"),
                     400,
                     QStringLiteral("Responce is not HTTP"),
                     {{QStringLiteral("reason"), QStringLiteral("Responce is not HTTP")}}});
        return;
    }
    const int code = status.toInt();
    if (code >= 300 && code < 400)
        return; // followed by the network layer; the answer at the end decides
    if (code < 200 || code >= 300) {
        fail(TRError{errorDomain,
                     code,
                     QStringLiteral("The server answered %1 %2")
                         .arg(code)
                         .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()),
                     {}});
        return;
    }
    m_mime = QString::fromLatin1(m_reply->rawHeader("Content-Type"));
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_totalSize = length.isValid() ? std::uint64_t(std::max<qint64>(length.toLongLong(), 0)) : 0;
    // Announced sizes are compared as single-precision numbers.
    if (length.isValid() && float(length.toLongLong()) > float(maxSize)) {
        refuse(Refusal::TooLarge);
        return;
    }
    if (m_delegate && !m_delegate->downloaderReceivedType(this, m_mime, m_totalSize)) {
        refuse(Refusal::NotAnImage);
        return;
    }
    if (!openFile())
        return;
    m_curSize = 0;
}

bool TRDownloadHandler::openFile()
{
    if (!TRFolders::ensureDir(m_folder, 0700)) {
        fail(TRError{errorDomain, 500, QStringLiteral("The folder %1 cannot be written").arg(m_folder), {}});
        return false;
    }
    m_file = trDownloadCreateFile(m_folder, m_filename, &m_filepath);
    if (!m_file) {
        fail(TRError{
            errorDomain, 500, QStringLiteral("No file could be made for the download in %1").arg(m_folder), {}});
        return false;
    }
    return true;
}

bool TRDownloadHandler::checkRealType(bool complete)
{
    if (m_typeChecked)
        return true;
    if (m_head.size() < sniffSize && !complete)
        return true;
    m_typeChecked = true;
    const QString real = QMimeDatabase().mimeTypeForData(m_head).name();
    // Bytes of no known kind may still load as an image; anything known that is no image is refused.
    if (!real.startsWith(QLatin1String("image/")) && real != QLatin1String("application/octet-stream")) {
        m_environment.log->addActivity(QStringLiteral("Download refused: the content is %1").arg(real), TR_LOG_ORIGIN);
        refuse(Refusal::NotAnImage);
        return false;
    }
    return true;
}

void TRDownloadHandler::dataArrived()
{
    if (m_done || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (!m_file)
        return; // an answer that was not taken
    m_curSize += std::uint64_t(bytes.size());
    // Whatever the server announced, no more than the limit is taken (counted as announced
    // sizes are, in single precision).
    if (float(m_curSize) > float(maxSize)) {
        refuse(Refusal::TooLarge);
        return;
    }
    if (!m_typeChecked)
        m_head += bytes.left(sniffSize - m_head.size());
    if (!checkRealType(false))
        return;
    if (m_file->write(bytes) != bytes.size()) {
        fail(TRError{errorDomain, 500, m_file->errorString(), {}});
        return;
    }
}

void TRDownloadHandler::replyFinished()
{
    if (m_done || !m_reply)
        return;
    QNetworkReply* reply = m_reply;
    if (!m_file) {
        // No answer was taken: the connection failed, or the answer never came.
        const QNetworkReply::NetworkError code = reply->error();
        if (code != QNetworkReply::NoError) {
            fail(TRError{QStringLiteral("QNetworkReply"),
                         int(code),
                         TRHTTPRequest::withoutSecrets(reply->errorString(), m_url),
                         {}});
        } else {
            fail(TRError{errorDomain, 500, QStringLiteral("The server sent no answer"), {}});
        }
        return;
    }
    if (reply->bytesAvailable() > 0)
        dataArrived();
    if (m_done)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        fail(TRError{QStringLiteral("QNetworkReply"),
                     int(reply->error()),
                     TRHTTPRequest::withoutSecrets(reply->errorString(), m_url),
                     {}});
        return;
    }
    dropReply();
    m_file->close();
    if (!checkRealType(true))
        return;
    if (m_curSize == 0) {
        refuse(Refusal::NotAnImage);
        return;
    }
    convert();
}

void TRDownloadHandler::convert()
{
    // Loading and encoding a large picture is the work of a worker, not of the tray.
    const QString source = m_filepath;
    const QString folder = m_folder;
    const QString name
        = QFileInfo(m_filename).completeBaseName().isEmpty() ? m_filename : QFileInfo(m_filename).completeBaseName();
    TRFileManager* files = m_environment.files;
    std::weak_ptr<bool> alive = m_alive;
    QPointer<TRDownloadHandler> self(this);
    TRWorkThreads::start([source, folder, name, files, alive, self] {
        std::optional<QString> written;
        std::uint64_t size = 0;
        QFile original(source);
        const bool pdf = original.open(QIODevice::ReadOnly) && original.read(5) == "%PDF-";
        original.close();
        const auto image = pdf ? nullptr : TRImage::initWithContentsOfFile(source, false, nullptr);
        const TRImageData png = image ? files->dataFromImage(*image, 1, 100, false) : TRImageData{};
        if (png.data) {
            // The PNG takes the download's place (and may take its very name).
            QFile::remove(source);
            QString path;
            if (auto file = trDownloadCreateFile(folder, name + QStringLiteral(".png"), &path)) {
                if (file->write(*png.data) == png.data->size() && file->flush()) {
                    written = path;
                    size = std::uint64_t(png.data->size());
                } else {
                    file->remove();
                }
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, self, written, size] {
                if (alive.lock() && self)
                    self->converted(written, size);
            },
            Qt::QueuedConnection);
    });
}

void TRDownloadHandler::converted(const std::optional<QString>& path, std::uint64_t size)
{
    if (m_done)
        return;
    if (!path) {
        refuse(Refusal::NotAnImage);
        return;
    }
    // The image is PNG now, under its new name; the downloaded bytes are gone.
    m_file.reset();
    m_filepath = *path;
    m_mime = QStringLiteral("image/png");
    m_curSize = size;
    std::weak_ptr<bool> alive = m_alive;
    m_environment.scheduler->singleShot(trDownloadConvertDelay, [this, alive] {
        if (!alive.lock() || m_done)
            return;
        m_done = true;
        stopAnimation();
        if (m_delegate)
            m_delegate->downloaderReceivedContent(this, m_filepath, m_mime, m_curSize);
        finishWork();
    });
}

void TRDownloadHandler::refuse(Refusal refusal)
{
    if (m_done)
        return;
    m_done = true;
    dropReply();
    removeFile();
    stopAnimation();
    if (refusal == Refusal::TooLarge)
        tellUser(trDownloadRussian() ? QStringLiteral("Слишком большой размер файла, скачивание прервано.")
                                     : QStringLiteral("File is too large, downloading canceled."));
    else
        tellUser(trDownloadRussian() ? QStringLiteral("Неверный формат, это не изображение")
                                     : QStringLiteral("Wrong file format, it's not an image"));
    // Refused, the download still ends: its record and handler go.
    if (m_delegate)
        m_delegate->downloaderReceivedError(this, std::nullopt);
    finishWork();
}

void TRDownloadHandler::fail(const TRError& error)
{
    if (m_done)
        return;
    m_done = true;
    dropReply();
    removeFile();
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    std::weak_ptr<bool> alive = m_alive;
    // Reported on a later turn: start() may still be on the caller's stack.
    QMetaObject::invokeMethod(
        this,
        [this, alive, error] {
            if (!alive.lock())
                return;
            stopAnimation();
            if (m_delegate)
                m_delegate->downloaderReceivedError(this, error);
            finishWork();
        },
        Qt::QueuedConnection);
}

void TRDownloadHandler::stop()
{
    if (m_done)
        return;
    m_done = true;
    m_environment.notifications->post(TRNotificationName::removeCancelButtonFromDownloader);
    dropReply();
    removeFile();
    std::weak_ptr<bool> alive = m_alive;
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
            if (!alive.lock())
                return;
            stopAnimation();
            finishWork();
        },
        Qt::QueuedConnection);
}

void TRDownloadHandler::finishWork()
{
    m_active = false;
    m_environment.notifications->removeObserver(this);
    if (m_delegate)
        m_delegate->downloaderFinishedItsWork(this);
}

void TRDownloadHandler::dropReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TRDownloadHandler::removeFile()
{
    if (!m_file)
        return;
    m_file->close();
    m_file->remove();
    m_file.reset();
}

TRProgress TRDownloadHandler::currentProgress() const
{
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Downloading"), QStringLiteral("file"));
}
