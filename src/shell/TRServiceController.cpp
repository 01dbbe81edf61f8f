#include "shell/TRServiceController.h"

#include "foundation/TRLogManager.h"
#include "image/TRImage.h"
#include "image/TRImageUploadLink.h"

#include <QFileInfo>

TRServiceController::TRServiceController(Environment environment)
    : m_env(std::move(environment))
{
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
        if (!info.exists())
            continue;
        if (info.isDir()) {
            qInfo().noquote() << folderText;
            m_env.log.addActivity(folderText, TR_LOG_ORIGIN);
            continue;
        }
        if (path.contains(QLatin1String(".heic"))) {
            if (auto image = m_env.loadImage ? m_env.loadImage(path) : nullptr) {
                uploads->uploadImage(image);
                continue;
            }
        }
        uploads->uploadFile(path);
    }
}
