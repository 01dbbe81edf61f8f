#include "upload/TRAfterDownloadInfo.h"

TRAfterDownloadInfo::TRAfterDownloadInfo(std::int32_t action, std::int32_t service, std::optional<QString> info)
    : m_action(action)
    , m_service(service)
    , m_serviceInfo(std::move(info))
{
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForTavrEditor()
{
    return {Editor, 0, std::nullopt};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForTavrEditorWithOriginalId(const QString& originalId)
{
    return {Editor, 0, originalId};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForDefaultUploadService(std::int32_t defaultUploadService)
{
    return {Upload, defaultUploadService, std::nullopt};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForUploadToService(std::int32_t service)
{
    return {Upload, service, std::nullopt};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForUploadToTavrilenFolder(const QString& folder)
{
    return {Upload, 0, folder};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForSave()
{
    return {Save, 0, std::nullopt};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForCopyToClipboard()
{
    return {Copy, 0, std::nullopt};
}

TRAfterDownloadInfo TRAfterDownloadInfo::instanceForCopyToOpenInExternalEditor()
{
    return {ExternalEditor, 0, std::nullopt};
}
