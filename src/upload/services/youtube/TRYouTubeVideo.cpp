#include "upload/services/youtube/TRYouTubeVideo.h"

#include <QJsonArray>

QString TRYouTubeVideo::resourceTitle() const
{
    return title && !title->isEmpty() ? *title : QStringLiteral("Tavrilen video");
}

QString TRYouTubeVideo::resourceDescription(const QString& makerSite) const
{
    return description.value_or(QString()) + QStringLiteral("\n\n\nMade with Tavrilen - ") + makerSite;
}

QStringList TRYouTubeVideo::resourceTags() const
{
    const QString text = tags && !tags->isEmpty() ? QStringLiteral("tavrilen,webcam,") + *tags
                                                   : QStringLiteral("tavrilen,webcam");
    // As typed: a space after a comma stays with the next tag.
    return text.split(QLatin1Char(','));
}

QString TRYouTubeVideo::resourcePrivacy() const
{
    return privacy ? *privacy : QStringLiteral("public");
}

QJsonObject TRYouTubeVideo::resource(const QString& makerSite) const
{
    return QJsonObject{
        {QStringLiteral("snippet"),
         QJsonObject{{QStringLiteral("title"), resourceTitle()},
                     {QStringLiteral("description"), resourceDescription(makerSite)},
                     {QStringLiteral("tags"), QJsonArray::fromStringList(resourceTags())}}},
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("privacyStatus"), resourcePrivacy()}}}};
}
