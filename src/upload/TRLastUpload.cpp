#include "upload/TRLastUpload.h"

#include "foundation/TRFolders.h"
#include "foundation/TRSafeFile.h"
#include "upload/TRUploadObject.h"

std::shared_ptr<TRLastUpload> TRLastUpload::instanceWithUploadObject(const TRUploadObject& object, double time,
                                                                     const QString& thumbsDir)
{
    auto record = std::make_shared<TRLastUpload>();
    record->m_title = object.title();
    record->m_time = time;
    record->m_type = object.isImage() ? Image : File;
    if (object.previewData()) {
        record->m_previewData = object.previewData();
        record->m_previewName = timeText(time) + QStringLiteral("_img");
        // The thumbnail keeps the preview's bytes whatever their format, under a ".png" name.
        const QString path = thumbsDir + QLatin1Char('/') + *record->m_previewName + QStringLiteral(".png");
        if (TRFolders::ensureDir(thumbsDir) && TRSafeFile::writeReplacing(path, *object.previewData()))
            record->m_previewPath = path;
    }
    return record;
}

QString TRLastUpload::timeText(double time)
{
    return QString::number(time, 'f', 6);
}
