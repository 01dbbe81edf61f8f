#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // Offer no "open in Slack" afterwards (an upload to the team's cloud).
    bool dontShowOpenInSlack = false;
    // Where it was captured (the application's name), and the tags the upload gives it.
    QString source;
    QStringList tags;

    // The content's length: the data's, else the file's.
    std::uint64_t size() const;
};
