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
        if (path.contains(QLatin1String(".heic"))) {
            if (auto image = m_env.loadImage ? m_env.loadImage(path) : nullptr) {
                uploads->uploadImage(image);
                continue;
            }
        }
        if (m_env.applyTemplate && m_env.applyTemplate() && m_env.titled)
            uploads->uploadFile(path, [titled = m_env.titled](const QString& title, const QString& mime) {
                return titled(title, mime);
            });
        else
            uploads->uploadFile(path);
    }
}
