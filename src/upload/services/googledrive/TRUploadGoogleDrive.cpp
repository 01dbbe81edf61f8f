#include "upload/services/googledrive/TRUploadGoogleDrive.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
const QString trDriveUploadLog = QStringLiteral("Google Drive Upload");
const QString trDriveFields = QStringLiteral("name,webViewLink,id");
} // namespace

TRUploadGoogleDrive::TRUploadGoogleDrive(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                         TRURLHandler* links, TRGoogleDriveSignIn& signIn)
    : TRGoogleResumableUpload(std::move(object), environment, links, signIn)
{
}

TRUploadGoogleDrive::~TRUploadGoogleDrive() = default;

QUrl TRUploadGoogleDrive::directLink(const QUrl& documentsSite, const QString& fileId)
{
    QUrl link = documentsSite;
    link.setPath(link.path() + QStringLiteral("/uc"));
    return TRCloudHTTP::withQuery(link, {{QStringLiteral("id"), fileId}});
}

void TRUploadGoogleDrive::openSession()
{
    const auto object = uploadObj();
    QJsonObject metadata{{QStringLiteral("name"), object->filename()}};
    const auto account = m_environment.settings->accounts()->googleDrive();
    if (const auto folder = account->folderId(); folder && !folder->isEmpty())
        metadata.insert(QStringLiteral("parents"), QJsonArray{*folder});
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::googleUpload, QStringLiteral("/drive/v3/files")),
        {{QStringLiteral("uploadType"), QStringLiteral("resumable")}, {QStringLiteral("fields"), trDriveFields}});
    openSessionAt(url, metadata);
}

QString TRUploadGoogleDrive::logName() const
{
    return trDriveUploadLog;
}

void TRUploadGoogleDrive::uploaded(const QJsonObject& file)
{
    dropReply();
    const QString id = file.value(QStringLiteral("id")).toString();
    const QString webViewLink = file.value(QStringLiteral("webViewLink")).toString();
    const int action = m_environment.settings->afterUploadCopyLink();
    const QString link = action == 2
                             ? directLink(m_environment.endpoints->url(TREndpoints::googleDocs), id).toString()
                             : webViewLink;
    if (id.isEmpty() || link.isEmpty()) {
        failUpload(QStringLiteral("Drive's answer had no file or link"));
        return;
    }
    setWaitingAction(QStringLiteral("Waiting"));
    setProgress(1.0);
    m_environment.log->addActivity(QStringLiteral("Google Drive upload finished"), TR_LOG_ORIGIN);
    const bool makeItPublic = m_environment.settings->googleDriveLinksArePublic() || action == 2;
    deliverLink(link, QStringLiteral("Google Drive"));
    if (makeItPublic)
        makePublic(id);
    else
        stop();
}

void TRUploadGoogleDrive::makePublic(const QString& fileId)
{
    const QUrl url = m_environment.endpoints->url(
        TREndpoints::googleDrive, QStringLiteral("/files/%1/permissions").arg(QString::fromUtf8(QUrl::toPercentEncoding(fileId))));
    QNetworkRequest request = TRCloudHTTP::request(m_environment, url, "Bearer " + m_token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QJsonObject permission{{QStringLiteral("type"), QStringLiteral("anyone")},
                                 {QStringLiteral("role"), QStringLiteral("reader")},
                                 {QStringLiteral("allowFileDiscovery"), true}};
    QNetworkReply* reply
        = m_environment.network->post(request, QJsonDocument(permission).toJson(QJsonDocument::Compact));
    track(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray body = reply->readAll();
        if (TRCloudHTTP::status(reply) == 200) {
            m_environment.log->addActivity(QStringLiteral("Google drive file state : public"), TR_LOG_ORIGIN);
        } else {
            // The link is out, but it opens only for the owner: the user must know.
            const QString reason = TRCloudHTTP::failureText(reply, body);
            m_environment.log->addError(QStringLiteral("Google Drive permission"),
                                        QStringLiteral("The file could not be made public: %1").arg(reason),
                                        std::nullopt, TR_LOG_ORIGIN);
            if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
                notices->showTextMessage(
                    TRStrings::getSystemLanguage() == 1
                        ? QStringLiteral("Файл загружен в Google Drive, но не стал общедоступным: ссылка откроется "
                                         "только у вас.\n%1")
                              .arg(reason)
                        : QStringLiteral("The file is on Google Drive but could not be made public: the link opens "
                                         "only for you.\n%1")
                              .arg(reason));
        }
        stop();
    });
}

void TRUploadGoogleDrive::registerIn(TRUploadPipeline& pipeline, TRGoogleDriveSignIn& signIn)
{
    pipeline.factory().registerHandlerClass<TRUploadGoogleDrive>(u"googledrive", std::ref(signIn));
}
