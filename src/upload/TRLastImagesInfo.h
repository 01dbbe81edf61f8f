#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>

class TRLastUpload;
class TRLogManager;

// The upload history: "info.crd" in the thumbnails folder, one UTF-8 line per upload, newest
// first, six fields joined by "::::": preview name, time, title, link, kind, destination.
// Additions are serialised and each replaces the file atomically, so neither a concurrent
// addition nor a failed write loses a line. Texts that would break the format (line breaks
// and other control characters, the separator) are written harmlessly.
class TRLastImagesInfo {
public:
    static inline const QString fileName = QStringLiteral("info.crd");
    static inline const QString separator = QStringLiteral("::::");

    TRLastImagesInfo(const QString& thumbsDir, TRLogManager& log);

    QString path() const;
    // Prepends the record's line; false (and logged) when the file could not be written.
    bool addItem(const TRLastUpload& record);
    // The number of lines: pieces at "\n" minus one; -1 without a readable file.
    std::int32_t amountOfSavedObjects() const;
    // "image" for 0, "file" for 1, none for anything else.
    static std::optional<QString> typeToString(std::int32_t type);
    // The record's line, with its line feed.
    static QString lineFor(const TRLastUpload& record);

private:
    const QString m_thumbsDir;
    TRLogManager& m_log;
    mutable std::mutex m_mutex;
};
