#include "shell/TRNoticesAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {
std::optional<QString> noticeString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
} // namespace

TRNoticesAnswer TRNoticesAnswer::parse(const QByteArray& body)
{
    TRNoticesAnswer answer;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        answer.error = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        return answer;
    }
    if (!document.isObject()) {
        answer.error = QStringLiteral("the answer is not a JSON object");
        return answer;
    }
    const QJsonObject object = document.object();
    if (!object.contains(QStringLiteral("result"))) {
        answer.kind = NoResult;
        return answer;
    }
    answer.kind = Notices;
    answer.result = object.value(QStringLiteral("result")).toBool();
    if (!answer.result)
        return answer;
    for (auto group = object.begin(); group != object.end(); ++group) {
        if (group.key() == QLatin1String("result") || !group.value().isArray())
            continue;
        const QJsonArray elements = group.value().toArray();
        for (qsizetype j = 0; j < elements.size(); ++j) {
            if (!elements.at(j).isObject()) {
                answer.dropped << QStringLiteral("%1[%2]").arg(group.key()).arg(j);
                continue;
            }
            const QJsonObject element = elements.at(j).toObject();
            OneTimeNotification notice;
            notice.alerType = noticeString(element, QStringLiteral("type"));
            notice.htmlText = noticeString(element, QStringLiteral("text"));
            notice.alertTitle = noticeString(element, QStringLiteral("header"));
            notice.setupID(group.key());
            if (notice.alerType == OneTimeNotification::announcementType) {
                notice.setupNotificationNumber(j);
                notice.setupIsAccepted(true);
            } else if (notice.alerType == OneTimeNotification::tosUpdateType) {
                notice.setupNotificationNumber(j);
            }
            notice.notifID = noticeString(element, QStringLiteral("id"));
            answer.notices << notice;
        }
    }
    return answer;
}
