#include "upload/services/cloudapp/TRUploadCloudApp.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRProgress.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/cloudapp/TRCloudAppChallenge.h"
#include "upload/services/cloudapp/TRCloudAppRequests.h"

#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {
const QString trCloudAppLog = QStringLiteral("CloudApp Upload");
}

TRUploadCloudApp::TRUploadCloudApp(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                                   TRURLHandler* links, Fallback fallback)
    : TRCloudUploadHandler(std::move(object), environment, links)
    , m_fallback(std::move(fallback))
{
    m_challenge = new TRCloudAppChallenge(m_environment.network.manager(), m_environment.endpoints->url(TREndpoints::cloudApp),
                                          TRCloudAppRequests::credentials(m_environment), this);
}

TRUploadCloudApp::~TRUploadCloudApp() = default;

void TRUploadCloudApp::start()
{
    TRCloudUploadHandler::start();
    m_stage = 0;
    m_environment.log->addActivity(QStringLiteral("CloudApp upload"), TR_LOG_ORIGIN);
    startJSONRequest(m_environment.endpoints->url(TREndpoints::cloudApp, QStringLiteral("/items/new")));
}

void TRUploadCloudApp::stop()
{
    m_storagePost.reset();
    TRCloudUploadHandler::stop();
}

void TRUploadCloudApp::dealocObject()
{
    // Handed to the maker's cloud: that upload owns the item and its bytes now.
    if (m_handedOver)
        return;
    TRCloudUploadHandler::dealocObject();
}

void TRUploadCloudApp::startJSONRequest(const QUrl& url)
{
    QNetworkReply* reply = m_challenge->network()->get(TRCloudAppRequests::jsonRequest(m_environment, url));
    track(reply);
    m_challenge->watch(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { jsonAnswered(reply); });
}

void TRUploadCloudApp::jsonAnswered(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    switch (m_challenge->refusal()) {
    case TRCloudAppChallenge::Refusal::SignedOut:
    case TRCloudAppChallenge::Refusal::WrongCredentials:
        completeWithAuthError();
        return;
    case TRCloudAppChallenge::Refusal::NotTheAPI:
        failUpload(QStringLiteral("%1 asked for the CloudApp password; it was not given")
                       .arg(reply->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString()));
        return;
    case TRCloudAppChallenge::Refusal::None:
        break;
    }
    if (status == 0) {
        failUpload(TRCloudHTTP::failureText(reply, body));
        return;
    }
    const auto json = TRCloudHTTP::object(body);
    if (m_stage == 0) {
        // Without a form CloudApp will take no more uploads, whatever the status says.
        if (json && !json->value(QStringLiteral("params")).isObject()) {
            allowanceUsedUp();
            return;
        }
        if (!json || status >= 400) {
            failUpload(status >= 400 ? TRCloudHTTP::failureText(reply, body)
                                     : QStringLiteral("CloudApp's answer could not be read"));
            return;
        }
        dropReply();
        s3Start(*json);
        return;
    }
    if (!json || status >= 400) {
        failUpload(status >= 400 ? TRCloudHTTP::failureText(reply, body)
                                 : QStringLiteral("CloudApp's answer could not be read"));
        return;
    }
    dropReply();
    complete(*json);
}

void TRUploadCloudApp::s3Start(const QJsonObject& form)
{
    m_stage = 1;
    const QJsonObject params = form.value(QStringLiteral("params")).toObject();
    const QUrl storage(form.value(QStringLiteral("url")).toString());
    if (!storage.isValid() || storage.scheme().isEmpty() || storage.host().isEmpty()) {
        failUpload(QStringLiteral("CloudApp named no storage address"));
        return;
    }
    m_checkURL = QUrl(params.value(QStringLiteral("success_action_redirect")).toString());
    const auto object = uploadObj();
    m_name = TRString::filenameTranslit(object->filename());
    m_storagePost = TRHTTPRequest::make(m_environment, storage);
    TRHTTPRequest& post = *m_storagePost;
    post.setShouldFollowRedirect(false);
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key() != QLatin1String("key"))
            post.setPostValue(it.value().toVariant().toString(), it.key());
    if (params.contains(QStringLiteral("key")))
        post.setPostValue(params.value(QStringLiteral("key")).toString().replace(QStringLiteral("${filename}"), m_name),
                          QStringLiteral("key"));
    if (object->data())
        post.setPostData(*object->data(), QStringLiteral("file"), object->mime(), m_name);
    else
        post.setPostFileWithMime(object->filepath(), QStringLiteral("file"), object->mime());
    setProgress(0.0);
    post.startWithSuccess(
        [this](TRHTTPRequest& request, const QByteArray& location) {
            const int status = request.statusCode();
            if (status >= 400 || status == 0) {
                failUpload(QStringLiteral("The storage refused the file (status %1)").arg(status));
                return;
            }
            const QUrl next(QString::fromUtf8(location.trimmed()));
            if (!next.isValid() || next.scheme().isEmpty()) {
                failUpload(QStringLiteral("The storage named no address for the item"));
                return;
            }
            // "/" needs no escape in a query; escaped, the network's digest answer is computed
            // over another address than the one it names, and CloudApp refuses it.
            QByteArray query = next.query(QUrl::FullyEncoded).toLatin1();
            query.replace("%2F", "/").replace("%2f", "/");
            m_checkURL = next;
            m_checkURL.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
            checkStart();
        },
        [this](TRHTTPRequest&, bool uploading, double percent) {
            if (uploading)
                setProgress(std::clamp(percent / 100.0, 0.0, 0.99));
            else if (m_curProgress < 1.0 && m_stage == 1)
                setProgress(1.0);
        },
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) { failUpload(error.description); });
}

void TRUploadCloudApp::checkStart()
{
    m_stage = 2;
    setProgress(1.0);
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_storagePost.reset();
            if (isActive())
                startJSONRequest(m_checkURL);
        },
        Qt::QueuedConnection);
}

void TRUploadCloudApp::complete(const QJsonObject& item)
{
    QString link = item.value(QStringLiteral("url")).toString();
    if (link.isEmpty()) {
        failUpload(QStringLiteral("CloudApp's answer had no link"));
        return;
    }
    if (link.startsWith(QLatin1String("//")))
        link.prepend(QStringLiteral("https:"));
    if (m_environment.settings->afterUploadCopyLink() == 2) {
        while (link.endsWith(QLatin1Char('/')))
            link.chop(1);
        link += QLatin1Char('/') + m_name;
    }
    m_environment.log->addActivity(QStringLiteral("CloudApp upload finished"), TR_LOG_ORIGIN);
    if (m_environment.analytics)
        m_environment.analytics->uploadToService(9, uploadObj()->extension());
    // The share service is not consulted for CloudApp links.
    deliverLink(link, QStringLiteral("CloudApp"), false);
    stop();
}

void TRUploadCloudApp::allowanceUsedUp()
{
    dropReply();
    m_environment.log->addActivity(QStringLiteral("CloudApp upload allowance used up"), TR_LOG_ORIGIN);
    if (!m_fallback.ask) {
        failUpload(TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpent")));
        return;
    }
    m_asking = true;
    QPointer<TRUploadCloudApp> self(this);
    m_fallback.ask([self](bool switchToMakersCloud) {
        if (!self || !self->isActive())
            return;
        self->m_asking = false;
        if (switchToMakersCloud && self->m_fallback.uploadToMakersCloud) {
            self->m_handedOver = self->m_fallback.uploadToMakersCloud(self->uploadObj());
            self->m_environment.log->addActivity(QStringLiteral("CloudApp upload handed to the maker's cloud"),
                                                 TR_LOG_ORIGIN);
        }
        self->stop();
    });
}

void TRUploadCloudApp::completeWithAuthError()
{
    const auto account = m_environment.settings->accounts()->cloudApp();
    if (m_challenge->refusal() == TRCloudAppChallenge::Refusal::WrongCredentials && !account->isNull()) {
        account->clearAccount();
        m_environment.settings->flushSettings();
    }
    fail(trCloudAppLog, TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("TRConnectionWrongCredentials")));
}

void TRUploadCloudApp::failUpload(const QString& reason)
{
    m_storagePost.reset();
    fail(trCloudAppLog, reason);
}

TRProgress TRUploadCloudApp::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    const auto object = uploadObj();
    const QString kind = object && object->isImage() ? QStringLiteral("image") : QStringLiteral("file");
    if (m_stage == 0)
        return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Establishing"), kind);
    if (m_stage == 1)
        return TRProgress::instanceWithSingleProgress(m_curProgress, QStringLiteral("Uploading"), kind);
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Waiting"), QStringLiteral("response"));
}
