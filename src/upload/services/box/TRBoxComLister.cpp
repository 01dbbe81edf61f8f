#include "upload/services/box/TRBoxComLister.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/box/TRBoxComRefresher.h"
#include "upload/services/box/TRBoxComTexts.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const QString trBoxListLog = QStringLiteral("Boxcom list");
} // namespace

TRBoxComLister::TRBoxComLister(const TRUploadEnvironment& environment, TRBoxComClientSource client, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(std::move(client))
{
}

TRBoxComLister::~TRBoxComLister()
{
    m_reply = {};
    dropReplies();
}

void TRBoxComLister::dropReplies()
{
    for (QPointer<QNetworkReply>* slot : {&m_items, &m_info})
        if (QNetworkReply* reply = slot->data()) {
            *slot = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
}

void TRBoxComLister::list(const QString& id, Reply reply)
{
    m_reply = std::move(reply);
    bool number = false;
    const qulonglong value = id.toULongLong(&number);
    m_id = number ? QString::number(value) : root;
    const auto account = m_environment.settings->accounts()->boxCom();
    if (account->isNull() || !account->token()) {
        finish(Outcome::SignedOut, TRBoxComTexts::notSignedIn());
        return;
    }
    if (!TRBoxComRefresher::accountTokenDue(m_environment)) {
        validStart();
        return;
    }
    m_refresher = std::make_unique<TRBoxComRefresher>(m_environment, m_client);
    m_refresher->refresh([this](TRBoxComRefresher::Outcome outcome, const QString& reason) {
        // Dropped on a later turn: this runs inside it.
        m_refresher.release()->deleteLater();
        if (outcome == TRBoxComRefresher::Outcome::Refreshed)
            validStart();
        else
            finish(outcome == TRBoxComRefresher::Outcome::Refused ? Outcome::SignedOut : Outcome::Failed, reason);
    });
}

void TRBoxComLister::validStart()
{
    const QByteArray authorization = "Bearer " + m_environment.settings->accounts()->boxCom()->token().value_or(QString()).toUtf8();
    m_folder = Folder{};
    m_itemsDone = false;
    m_infoDone = false;
    const QUrl items = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::boxApi, QStringLiteral("/folders/%1/items").arg(m_id)),
        {{QStringLiteral("fields"), QStringLiteral("id,type,name")}, {QStringLiteral("limit"), QString::number(pageSize)}});
    QNetworkReply* itemsReply = m_environment.network->get(TRCloudHTTP::request(m_environment, items, authorization));
    m_items = itemsReply;
    connect(itemsReply, &QNetworkReply::finished, this, [this, itemsReply] { itemsAnswered(itemsReply); });
    if (m_id == root) {
        m_folder.id = root;
        m_folder.name = QStringLiteral("/");
        m_infoDone = true;
        return;
    }
    const QUrl info = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::boxApi, QStringLiteral("/folders/%1").arg(m_id)),
        {{QStringLiteral("fields"), QStringLiteral("id,name,parent")}});
    QNetworkReply* infoReply = m_environment.network->get(TRCloudHTTP::request(m_environment, info, authorization));
    m_info = infoReply;
    connect(infoReply, &QNetworkReply::finished, this, [this, infoReply] { infoAnswered(infoReply); });
}

void TRBoxComLister::itemsAnswered(QNetworkReply* reply)
{
    m_items = nullptr;
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const auto json = TRCloudHTTP::object(body);
    if (TRCloudHTTP::status(reply) != 200 || !json || !json->value(QStringLiteral("entries")).isArray()) {
        failed(reply, body);
        return;
    }
    for (const QJsonValue& entry : json->value(QStringLiteral("entries")).toArray()) {
        const QJsonObject item = entry.toObject();
        if (item.value(QStringLiteral("type")).toString() == QLatin1String("folder"))
            m_folder.children.append(Child{item.value(QStringLiteral("id")).toString(), item.value(QStringLiteral("name")).toString()});
    }
    m_itemsDone = true;
    if (m_infoDone)
        finish(Outcome::Listed, QString());
}

void TRBoxComLister::infoAnswered(QNetworkReply* reply)
{
    m_info = nullptr;
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const auto json = TRCloudHTTP::object(body);
    const QString id = json ? json->value(QStringLiteral("id")).toString() : QString();
    if (TRCloudHTTP::status(reply) != 200 || id.isEmpty()) {
        failed(reply, body);
        return;
    }
    m_folder.id = id;
    m_folder.name = json->value(QStringLiteral("name")).toString();
    const QJsonValue parent = json->value(QStringLiteral("parent"));
    if (parent.isObject() && !parent.toObject().value(QStringLiteral("id")).toString().isEmpty())
        m_folder.parentId = parent.toObject().value(QStringLiteral("id")).toString();
    else if (id != root)
        m_folder.parentId = root;
    m_infoDone = true;
    if (m_itemsDone)
        finish(Outcome::Listed, QString());
}

void TRBoxComLister::failed(QNetworkReply* reply, const QByteArray& body)
{
    dropReplies();
    const int status = TRCloudHTTP::status(reply);
    const QString reason = TRCloudHTTP::failureText(reply, body);
    m_environment.log->addError(trBoxListLog, reason, std::nullopt, TR_LOG_ORIGIN);
    if (status == 401) {
        // Box no longer takes the token: the user signs in again.
        m_environment.settings->accounts()->boxCom()->clearAccount();
        m_environment.settings->flushSettings();
        if (m_environment.notifications)
            m_environment.notifications->post(TRNotificationName::refreshSettingsView);
        finish(Outcome::SignedOut, TRBoxComTexts::signInRefused());
        return;
    }
    finish(status == 404 ? Outcome::NotFound : Outcome::Failed, reason);
}

void TRBoxComLister::finish(Outcome outcome, const QString& error)
{
    if (Reply reply = std::exchange(m_reply, {}))
        reply(outcome, outcome == Outcome::Listed ? m_folder : Folder{}, error);
}
