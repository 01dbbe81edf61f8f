#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What to do with an image once it has been downloaded: open it in the editor, upload it (to
// a service, or into a folder of the maker's cloud), save it in the downloads folder, copy it
// to the clipboard, or open it in the external image editor.
class TRAfterDownloadInfo {
public:
    enum Action : std::int32_t { Editor = 0, Upload = 1, Save = 2, Copy = 3, ExternalEditor = 4 };

    TRAfterDownloadInfo(std::int32_t action, std::int32_t service, std::optional<QString> info);

    static TRAfterDownloadInfo instanceForTavrEditor();
    // The opened image keeps the id as the one it was made from.
    static TRAfterDownloadInfo instanceForTavrEditorWithOriginalId(const QString& originalId);
    // The settings' default upload service, as given.
    static TRAfterDownloadInfo instanceForDefaultUploadService(std::int32_t defaultUploadService);
    static TRAfterDownloadInfo instanceForUploadToService(std::int32_t service);
    static TRAfterDownloadInfo instanceForUploadToTavrilenFolder(const QString& folder);
    static TRAfterDownloadInfo instanceForSave();
    static TRAfterDownloadInfo instanceForCopyToClipboard();
    static TRAfterDownloadInfo instanceForCopyToOpenInExternalEditor();

    bool operator==(const TRAfterDownloadInfo&) const = default;

    std::int32_t action() const { return m_action; }
    std::int32_t service() const { return m_service; }
    // The folder of an upload to the maker's cloud, or the editor's original id.
    const std::optional<QString>& serviceInfo() const { return m_serviceInfo; }

    // Passed on to the image opened in the editor.
    QString resnapOwnerID;
    QString resnapDestinationID;
    // Carried for the callers.
    QString title;
    QString teamID;
    QString ownerName;
    QString channelID;

private:
    std::int32_t m_action;
    std::int32_t m_service;
    std::optional<QString> m_serviceInfo;
};
