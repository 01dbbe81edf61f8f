#include "upload/TRFolderListHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRFolderListDelegate.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

#include <QJsonObject>

TRFolderListHandler::TRFolderListHandler(const TRUploadEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
{
}

TRFolderListHandler::~TRFolderListHandler() = default;

void TRFolderListHandler::deliver(const QJsonArray& folders)
{
    if (m_delegate)
        m_delegate->foldersLoaded(folders);
}

void TRFolderListHandler::reload()
{
    const auto account = m_environment.settings->accounts()->tavrilen();
    const QString token = account->isNull() ? QString() : account->token().value_or(QString());
    m_request.reset();
    if (token.isEmpty()) {
        m_folderList = QJsonArray();
        deliver(m_folderList);
        return;
    }
    m_request = TRHTTPRequest::make(m_environment,
                                    TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("folder/list")));
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText({{QStringLiteral("access_token"), token}})),
                            QStringLiteral("query"));
    m_request->startWithSuccess([this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
                                [this](TRHTTPRequest&, const QByteArray&, const TRError& error) {
                                    m_environment.log->addError(error.domain, error.description, std::nullopt,
                                                                TR_LOG_ORIGIN);
                                    deliver(QJsonArray());
                                });
}

void TRFolderListHandler::replied(const QByteArray& body)
{
    TRError error;
    const auto reply = TRTavrilenAPI::parseReply(body, &error);
    if (!reply) {
        m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
        deliver(QJsonArray());
        return;
    }
    if (!TRTavrilenAPI::succeeded(*reply)) {
        m_environment.log->addError(reply->value(QStringLiteral("error")).toVariant().toString(),
                                    reply->value(QStringLiteral("description")).toVariant().toString(), std::nullopt,
                                    TR_LOG_ORIGIN);
        deliver(QJsonArray());
        return;
    }
    m_updateTime = m_environment.scheduler->now();
    const QString unsorted
        = TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Неразобранное") : QStringLiteral("Unsorted");
    QJsonArray folders;
    for (const QJsonValue& value : reply->value(QStringLiteral("folders")).toArray()) {
        QJsonObject folder = value.toObject();
        if (!folder.contains(QStringLiteral("title")))
            folder.insert(QStringLiteral("title"), unsorted);
        folders.append(folder);
    }
    m_folderList = folders;
    deliver(m_folderList);
}
