#include "shell/TRServiceController.h"

#include "foundation/TRLogManager.h"
#include "image/TRImage.h"
#include "image/TRImageUploadLink.h"
#include "shell/TRFileRefusal.h"

#include <QFileInfo>

TRServiceController::TRServiceController(Environment environment)
    : m_env(std::move(environment))
{
}

bool TRServiceController::openWithTavrilen(const QString& path)
{
    auto image = m_env.loadImage ? m_env.loadImage(path) : nullptr;
    if (!image) {
        m_env.log.addActivity(cantParseText, TR_LOG_ORIGIN);
        if (m_env.tell)
            m_env.tell(TRFileRefusal::text(path, TRFileRefusal::afterFailedRead(path)));
        return false;
    }
    if (m_env.openImage)
        m_env.openImage(image);
    return true;
}

std::optional<QByteArray> TRServiceController::dataOfURL(const QUrl& url)
{
    if (url.scheme() != QLatin1String("data"))
        return std::nullopt;
    // data:[<media type>][;base64],<data>
    const QByteArray text = url.toString(QUrl::FullyEncoded).toLatin1().mid(int(qstrlen("data:")));
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QByteArray header = text.left(comma);
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (!header.endsWith(";base64"))
        return payload;
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool TRServiceController::openImageData(const QByteArray& data)
{
    auto image = TRImage::initWithData(data);
    if (!image) {
        m_env.log.addActivity(cantParseText, TR_LOG_ORIGIN);
        return false;
    }
    if (m_env.titled)
        image->setTitle(m_env.titled(QStringLiteral("Image"), QStringLiteral("image")));
    if (m_env.openImage)
        m_env.openImage(image);
    return true;
}

void TRServiceController::uploadWithTavrilen(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    TRImageUploadLink* uploads = m_env.uploads ? m_env.uploads() : nullptr;
    if (!uploads) {
        m_env.log.addError(QStringLiteral("Upload not available"),
                           QStringLiteral("Nothing uploads %1 file(s) in this version").arg(paths.size()), std::nullopt,
                           TR_LOG_ORIGIN);
        return;
    }
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            m_env.log.addActivity(folderText, TR_LOG_ORIGIN);
            continue;
        }
        // Nor is anything read that is no regular file: it could hold the program forever.
        if (const std::optional<TRFileRefusal::Reason> refused = TRFileRefusal::forUpload(path)) {
            m_env.log.addError(QStringLiteral("File not uploaded"), TRFileRefusal::text(path, *refused), std::nullopt,
                               TR_LOG_ORIGIN);
            if (m_env.tell)
                m_env.tell(TRFileRefusal::text(path, *refused));
            continue;
        }
        TRImageUploadLink::Retitle retitle;
        if (m_env.applyTemplate && m_env.applyTemplate() && m_env.titled)
            retitle = [titled = m_env.titled](const QString& title, const QString& mime) { return titled(title, mime); };
        if (path.contains(QLatin1String(".heic"))) {
            if (auto image = m_env.loadImage ? m_env.loadImage(path) : nullptr) {
                if (retitle)
                    uploads->uploadImage(image, retitle);
                else
                    uploads->uploadImage(image);
                continue;
            }
        }
        // Read on the upload's worker, where the file is made an item: plain, without the template
        // (the item gets its title here, from its own).
        const auto fallback = [path] { return TRImage::initWithContentsOfFile(path, false, nullptr); };
        uploads->uploadFile(path, retitle, fallback);
    }
}
