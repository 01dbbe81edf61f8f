#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// What a team upload sends: the content in memory or a file on disk, and its description. The
// program fills it from its upload object.
struct TRZemlaUploadItem {
    std::optional<QByteArray> data;
    QByteArray previewData;
    QString filename;
    QString filepath;
    QString mime;
    // Ends in the extension already (the service is sent "title.extension").
    QString title;
    QString extension;
    QString comments;
    bool attachLinks = false;
    QString originalId;
    QString resnapOwnerID;
    bool isImage = false;
    bool toCloud = false;
    bool isPublicUpload = false;

    // The content's length: the data's, else the file's.
    std::uint64_t size() const;
};
