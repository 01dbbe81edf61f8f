#include "upload/services/box/TRUploadBoxCom.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/box/TRBoxComRefresher.h"
#include "upload/services/box/TRBoxComTexts.h"
#include "upload/services/box/TRBoxComUploadSession.h"

#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace {

// A name inside a quoted header parameter.
QByteArray trQuotedName(const QString& name)
{
    QByteArray quoted = name.toUtf8();
    quoted.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    return quoted;
}

} // namespace

TRUploadBoxCom::TRUploadBoxCom(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                               TRURLHandler* links, TRBoxComClientSource client)
    : TRCloudUploadHandler(std::move(object), environment, links)
    , m_client(std::move(client))
{
}

TRUploadBoxCom::~TRUploadBoxCom() = default;

QString TRUploadBoxCom::uploadedFileId(const QByteArray& body)
{
    const auto json = TRCloudHTTP::object(body);
    if (!json)
        return {};
    const QJsonArray entries = json->value(QStringLiteral("entries")).toArray();
    if (entries.isEmpty())
        return {};
    const QJsonValue id = entries.first().toObject().value(QStringLiteral("id"));
    return id.isString() ? id.toString() : QString();
}

QString TRUploadBoxCom::sharedLink(const QJsonObject& file, int afterUploadCopyLink)
{
    const QJsonObject link = file.value(QStringLiteral("shared_link")).toObject();
    return link.value(afterUploadCopyLink == 2 ? QStringLiteral("download_url") : QStringLiteral("url")).toString();
}

void TRUploadBoxCom::start()
{
    TRCloudUploadHandler::start();
    const auto object = uploadObj();
    if (!object) {
        failWithReason(QStringLiteral("Nothing to upload"));
        return;
    }
    // An item handed over by path keeps its file's own name.
    m_name = TRString::filenameSanitize(object->data() || object->partNamedAsData()
                                            ? object->filename()
                                            : QFileInfo(object->filepath()).fileName());
    const auto account = m_environment.settings->accounts()->boxCom();
    if (account->isNull() || !account->token() || account->token()->isEmpty()) {
        failWithReason(TRBoxComTexts::notSignedIn());
        return;
    }
    if (!TRBoxComRefresher::accountTokenDue(m_environment)) {
        m_environment.log->addActivity(QStringLiteral("Box.com: Valid start"), TR_LOG_ORIGIN);
        validStart();
        return;
    }
    m_environment.log->addActivity(QStringLiteral("Box.com: refreshing"), TR_LOG_ORIGIN);
    m_refresher = std::make_unique<TRBoxComRefresher>(m_environment, m_client);
    m_refresher->refresh([this](TRBoxComRefresher::Outcome outcome, const QString& reason) {
        // Dropped on a later turn: this runs inside it.
        m_refresher.release()->deleteLater();
        if (outcome == TRBoxComRefresher::Outcome::Refreshed)
            validStart();
        else
            failWithReason(reason);
    });
}

void TRUploadBoxCom::validStart()
{
    m_environment.log->addActivity(QStringLiteral("Box.Com upload"), TR_LOG_ORIGIN);
    const auto account = m_environment.settings->accounts()->boxCom();
    QString folder = account->dir().value_or(QString());
    if (folder.isEmpty())
        folder = QStringLiteral("0");
    const qint64 size = bodySize();
    setProgress(0.0);
    if (size > directUploadLimit) {
        sessionStart(folder);
        return;
    }
    QIODevice* body = bodyDevice();
    if (!body) {
        failWithReason(QStringLiteral("The file could not be read: %1").arg(uploadObj()->filepath()));
        return;
    }
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart attributes;
    attributes.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArrayLiteral("form-data; name=\"attributes\""));
    attributes.setBody(QJsonDocument(QJsonObject{{QStringLiteral("name"), m_name},
                                                 {QStringLiteral("parent"), QJsonObject{{QStringLiteral("id"), folder}}}})
                           .toJson(QJsonDocument::Compact));
    form->append(attributes);
    QHttpPart file;
    file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"" + trQuotedName(m_name) + '"');
    file.setHeader(QNetworkRequest::ContentTypeHeader, uploadObj()->mime().toUtf8());
    file.setBodyDevice(body);
    form->append(file);
    const QNetworkRequest request = TRCloudHTTP::request(
        m_environment, m_environment.endpoints->url(TREndpoints::boxUpload, QStringLiteral("/files/content")),
        "Bearer " + account->token().value_or(QString()).toUtf8());
    QNetworkReply* reply = m_environment.network->post(request, form);
    form->setParent(reply);
    track(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, [this, size](qint64 sent, qint64 total) {
        if (total > 0 && sent < total)
            setProgress(std::max(m_curProgress, double(sent) / double(total)));
        else if (total > 0 || size == 0)
            setProgress(1.0);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const int status = TRCloudHTTP::status(reply);
        const QByteArray answer = reply->readAll();
        const QString fileId = status == 201 || status == 200 ? uploadedFileId(answer) : QString();
        uploadAnswered(status != 0, status == 409, fileId,
                       status == 201 || status == 200 ? QStringLiteral("Box named no uploaded file")
                                                      : TRCloudHTTP::failureText(reply, answer));
    });
}

void TRUploadBoxCom::sessionStart(const QString& folder)
{
    m_environment.log->addActivity(QStringLiteral("Box.com: chunked upload"), TR_LOG_ORIGIN);
    const QString token = m_environment.settings->accounts()->boxCom()->token().value_or(QString());
    m_session = std::make_unique<TRBoxComUploadSession>(
        m_environment, token,
        [this](qint64 sent, qint64 total) {
            if (total > 0)
                setProgress(std::max(m_curProgress, std::min(1.0, double(sent) / double(total))));
        },
        [this](const TRBoxComUploadSession::Outcome& outcome) {
            // Dropped on a later turn: this runs inside it.
            m_session.release()->deleteLater();
            uploadAnswered(outcome.answered, outcome.result == TRBoxComUploadSession::Result::NameTaken, outcome.fileId,
                           outcome.reason);
        });
    m_session->start(*uploadObj(), m_name, folder);
}

void TRUploadBoxCom::uploadAnswered(bool answered, bool nameTaken, const QString& fileId, const QString& failure)
{
    if (answered && m_environment.analytics)
        m_environment.analytics->uploadToService(8, uploadObj()->extension());
    if (!fileId.isEmpty()) {
        publish(fileId);
        return;
    }
    if (nameTaken) {
        failWithReason(TRStrings::text(QStringLiteral("Server"), QStringLiteral("BoxcomConflictErrorString")));
        return;
    }
    failWithReason(TRBoxComTexts::uploadFailed(failure));
}

void TRUploadBoxCom::publish(const QString& fileId)
{
    setWaitingAction(QStringLiteral("Publishing"));
    setProgress(1.0);
    const auto account = m_environment.settings->accounts()->boxCom();
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::boxApi,
                                     QStringLiteral("/files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId))),
        {{QStringLiteral("fields"), QStringLiteral("shared_link")}});
    QNetworkRequest request
        = TRCloudHTTP::request(m_environment, url, "Bearer " + account->token().value_or(QString()).toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("shared_link"),
                                                       QJsonObject{{QStringLiteral("access"), QStringLiteral("open")}}}})
                                .toJson(QJsonDocument::Compact);
    QNetworkReply* reply = m_environment.network->put(request, body);
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray answer = reply->readAll();
        const auto json = TRCloudHTTP::object(answer);
        const QString link = TRCloudHTTP::status(reply) == 200 && json
                                 ? sharedLink(*json, m_environment.settings->afterUploadCopyLink())
                                 : QString();
        if (link.isEmpty()) {
            failWithReason(TRBoxComTexts::sharedLinkFailed(
                TRCloudHTTP::status(reply) == 200 ? QStringLiteral("Box gave none") : TRCloudHTTP::failureText(reply, answer)));
            return;
        }
        m_environment.log->addActivity(QStringLiteral("Box.com upload finished"), TR_LOG_ORIGIN);
        deliverLink(link, QStringLiteral("Box.com"), false);
        stop();
    });
}

void TRUploadBoxCom::stop()
{
    // At once, so that its answer reaches this upload no more; the refresh itself runs to its
    // end and Box's new tokens are stored.
    m_refresher.reset();
    m_session.reset();
    TRCloudUploadHandler::stop();
}

void TRUploadBoxCom::failWithReason(const QString& reason)
{
    m_refresher.reset();
    m_session.reset();
    fail(logName, reason);
}
