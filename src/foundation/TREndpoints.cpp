#include "foundation/TREndpoints.h"

#include "foundation/TRDeferredTrust.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

TREndpoints TREndpoints::fromEnvironment()
{
    TREndpoints endpoints;
    const QString file = qEnvironmentVariable("TAVRILEN_ENDPOINTS");
    if (!file.isEmpty()) {
        QString error;
        if (!endpoints.applyOverrideFile(file, &error))
            qWarning("Endpoints file %s not used: %s", qPrintable(file), qPrintable(error));
    }
    TRDeferredTrust::defer(endpoints.extraTrustPem());
    return endpoints;
}

TREndpoints::TREndpoints()
{
    m_entries = {
        {makerApi, QUrl(QStringLiteral("https://api.tavrilen.com/v1"))},
        {makerSite, QUrl(QStringLiteral("https://tavrilen.com"))},
        {reviewPage, QUrl(QStringLiteral("https://tavrilen.com/review"))},
        {shortLinks, QUrl(QStringLiteral("https://tvrln.com"))},
        {zemlaApi, QUrl(QStringLiteral("https://api.zemla.app:8080"))},
        {zemlaSite, QUrl(QStringLiteral("https://zemla.app"))},
        {analytics, QUrl(QStringLiteral("https://www.google-analytics.com/collect"))},
        {dropboxApi, QUrl(QStringLiteral("https://api.dropboxapi.com/2"))},
        {dropboxContent, QUrl(QStringLiteral("https://content.dropboxapi.com/2"))},
        {dropboxAuth, QUrl(QStringLiteral("https://www.dropbox.com/oauth2"))},
        {googleAuth, QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"))},
        {googleToken, QUrl(QStringLiteral("https://oauth2.googleapis.com/token"))},
        {googleDrive, QUrl(QStringLiteral("https://www.googleapis.com/drive/v3"))},
        {googleUpload, QUrl(QStringLiteral("https://www.googleapis.com/upload"))},
        {youtube, QUrl(QStringLiteral("https://www.googleapis.com/youtube/v3"))},
        {googleUserInfo, QUrl(QStringLiteral("https://openidconnect.googleapis.com/v1/userinfo"))},
        {youtubeWatch, QUrl(QStringLiteral("https://www.youtube.com/watch"))},
        {boxApi, QUrl(QStringLiteral("https://api.box.com/2.0"))},
        {boxUpload, QUrl(QStringLiteral("https://upload.box.com/api/2.0"))},
        {boxAuth, QUrl(QStringLiteral("https://account.box.com/api/oauth2"))},
        {boxToken, QUrl(QStringLiteral("https://api.box.com/oauth2"))},
        {yandexDisk, QUrl(QStringLiteral("https://cloud-api.yandex.net/v1/disk"))},
        {yandexAuth, QUrl(QStringLiteral("https://oauth.yandex.ru"))},
        {yandexLogin, QUrl(QStringLiteral("https://login.yandex.ru"))},
        {googleDocs, QUrl(QStringLiteral("https://docs.google.com"))},
        {dropboxToken, QUrl(QStringLiteral("https://api.dropboxapi.com/oauth2/token"))},
        {dropboxWeb, QUrl(QStringLiteral("https://www.dropbox.com"))},
        {dropboxDownload, QUrl(QStringLiteral("https://dl.dropboxusercontent.com"))},
        {evernote, QUrl(QStringLiteral("https://www.evernote.com"))},
        {cloudApp, QUrl(QStringLiteral("https://my.cl.ly"))},
        {facebookAuth, QUrl(QStringLiteral("https://www.facebook.com"))},
        {amazonS3, QUrl(QStringLiteral("https://s3.amazonaws.com"))},
        {facebookShare, QUrl(QStringLiteral("https://www.facebook.com/sharer/sharer.php"))},
        {twitterShare, QUrl(QStringLiteral("https://twitter.com/intent/tweet"))},
        {makerDevSite, QUrl(QStringLiteral("https://dev.tavrilen.com"))},
        {makerBetaSite, QUrl(QStringLiteral("https://beta.tavrilen.com"))},
        {makerBlog, QUrl(QStringLiteral("https://tavrilen.medium.com"))},
        {makerFacebook, QUrl(QStringLiteral("https://www.facebook.com/tavrilen"))},
        {makerTwitter, QUrl(QStringLiteral("https://twitter.com/tavrilen"))},
    };
}

bool TREndpoints::applyOverrideFile(const QString& path, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    if (root.contains(QStringLiteral("entries")) && !root.value(QStringLiteral("entries")).isObject())
        return fail(QStringLiteral("\"entries\" is not an object"));

    QMap<QString, QUrl> entries = m_entries;
    const QJsonObject overrides = root.value(QStringLiteral("entries")).toObject();
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const QUrl url(it.value().toString(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            return fail(QStringLiteral("entry \"%1\" is not an address").arg(it.key()));
        entries[it.key()] = url;
    }

    QByteArray trust = m_trustPem;
    const QString trustPath = root.value(QStringLiteral("trust")).toString();
    if (!trustPath.isEmpty()) {
        const QString full = QFileInfo(trustPath).isAbsolute()
                                 ? trustPath
                                 : QFileInfo(path).absolutePath() + QLatin1Char('/') + trustPath;
        QFile pem(full);
        const QByteArray blocks = pem.open(QIODevice::ReadOnly) ? certificateBlocks(pem.readAll()) : QByteArray();
        if (blocks.isEmpty())
            return fail(QStringLiteral("no certificate in %1").arg(full));
        trust += blocks;
    }
    m_entries = entries;
    m_trustPem = trust;
    return true;
}

QUrl TREndpoints::url(const QString& name) const
{
    return m_entries.value(name);
}

QUrl TREndpoints::url(const QString& name, const QString& path) const
{
    QUrl base = url(name);
    if (base.isEmpty())
        return base;
    QString joined = base.path();
    if (joined.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
        joined.chop(1);
    else if (!joined.endsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('/')) && !path.isEmpty())
        joined += QLatin1Char('/');
    base.setPath(joined + path);
    return base;
}

void TREndpoints::setUrl(const QString& name, const QUrl& url)
{
    m_entries[name] = url;
}

QStringList TREndpoints::names() const
{
    return m_entries.keys();
}

QList<QSslCertificate> TREndpoints::extraTrust() const
{
    return m_trustPem.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromData(m_trustPem, QSsl::Pem);
}

void TREndpoints::installTrust() const
{
    TRDeferredTrust::trustNow(extraTrust());
}

QByteArray TREndpoints::certificateBlocks(const QByteArray& pem)
{
    static const QByteArray begin = QByteArrayLiteral("-----BEGIN CERTIFICATE-----");
    static const QByteArray end = QByteArrayLiteral("-----END CERTIFICATE-----");
    QByteArray blocks;
    qsizetype from = 0;
    while ((from = pem.indexOf(begin, from)) >= 0) {
        const qsizetype body = from + begin.size();
        const qsizetype stop = pem.indexOf(end, body);
        if (stop < 0)
            break;
        const auto decoded = QByteArray::fromBase64Encoding(pem.mid(body, stop - body).simplified().replace(' ', ""),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            blocks += pem.mid(from, stop + end.size() - from) + '\n';
        from = stop + end.size();
    }
    return blocks;
}
