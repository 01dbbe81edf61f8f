#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What the user tells about a movie before it goes to YouTube, and the video resource of the
// Data API made of it: an empty title becomes "Tavrilen video", no privacy "public", the
// description always ends with the maker's line, and the tags always start with the program's
// own two; the user's tags are split at every comma as typed.
struct TRYouTubeVideo {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> tags;
    std::optional<QString> privacy;

    QString resourceTitle() const;
    QString resourceDescription(const QString& makerSite) const;
    QStringList resourceTags() const;
    QString resourcePrivacy() const;
    // {"snippet": {title, description, tags}, "status": {privacyStatus}}; no category.
    QJsonObject resource(const QString& makerSite) const;
};
