#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One line of the upload history as the "Latest Uploads" submenu shows it: thumbnail, title,
// link, time and destination. The history is a file on disk that anything may have damaged, so
// a line is read as data: a line that lacks the link field, or whose link is not a web address,
// gives no entry, and a thumbnail name can only name a file inside the thumbnails folder.
struct TRLastUploadEntry {
    // None for "(null)": the row shows the file icon.
    std::optional<QString> thumbnailName;
    double timeOfUpload = 0;
    QString title;
    QUrl url;
    // Present in newer lines only.
    std::optional<QString> source;

    static std::optional<TRLastUploadEntry> fromLine(const QString& line);

    // The thumbnail's file in the folder, or empty when the line names none.
    QString thumbnailPath(const QString& thumbsDir) const;
    // "dd MMMM yyyy HH:mm:ss" in Russian (language 1), else "MMMM dd yyyy HH:mm:ss"; with
    // " - " and the destination when the line names one.
    QString dateLine(int language) const;
};
