#include "upload/services/s3/TRS3Addressing.h"

#include <QRegularExpression>

const QStringList& TRS3Addressing::regionTable()
{
    static const QStringList regions{
        QStringLiteral("us-east-1"),      QStringLiteral("us-east-2"),      QStringLiteral("us-west-1"),
        QStringLiteral("us-west-2"),      QStringLiteral("ca-central-1"),   QStringLiteral("eu-central-1"),
        QStringLiteral("eu-west-1"),      QStringLiteral("eu-west-2"),      QStringLiteral("eu-west-3"),
        QStringLiteral("sa-east-1"),      QStringLiteral("ap-south-1"),     QStringLiteral("ap-northeast-2"),
        QStringLiteral("ap-northeast-3"), QStringLiteral("ap-southeast-1"), QStringLiteral("ap-southeast-2"),
        QStringLiteral("ap-northeast-1")};
    return regions;
}

QString TRS3Addressing::defaultRegion()
{
    return QStringLiteral("us-west-1");
}

QString TRS3Addressing::fallbackRegion()
{
    return QStringLiteral("eu-west-3");
}

bool TRS3Addressing::isRegionName(const QString& region)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9-]+$"));
    return pattern.match(region).hasMatch();
}

QString TRS3Addressing::encodedSegments(const QString& path)
{
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    return parts.join(QLatin1Char('/'));
}

QString TRS3Addressing::domainOf(const QUrl& endpoint)
{
    const QString host = endpoint.host();
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    return dot < 0 ? host : host.mid(dot + 1);
}

QString TRS3Addressing::regionalHost(const QUrl& endpoint, const QString& region)
{
    const QString host = endpoint.host();
    if (region == QLatin1String("us-east-1"))
        return host;
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    const QString label = dot < 0 ? host : host.left(dot);
    return dot < 0 ? label + QLatin1Char('-') + region
                   : label + QLatin1Char('-') + region + QLatin1Char('.') + host.mid(dot + 1);
}

TRS3Addressing::Target TRS3Addressing::target(const Account& account, const QUrl& endpoint, const QString& name)
{
    Target target;
    const QString region = account.region && !account.region->isEmpty() ? *account.region : defaultRegion();
    QString key = encodedSegments(account.dir);
    const QString encodedName = encodedSegments(name);
    key = key.isEmpty() ? encodedName : key + QLatin1Char('/') + encodedName;
    const QString bucket = encodedSegments(account.bucket);
    const bool dotted = account.bucket.contains(QLatin1Char('.'));
    target.pathStyle = account.useSSL && (account.signatureV4 || dotted);
    target.resourceV2 = QLatin1Char('/') + bucket + QLatin1Char('/') + key;

    QString host;
    if (target.pathStyle) {
        target.signingRegion = regionTable().contains(region) ? region : fallbackRegion();
        host = regionalHost(endpoint, target.signingRegion);
        target.path = QLatin1Char('/') + bucket + QLatin1Char('/') + key;
    } else {
        target.signingRegion = region;
        host = account.bucket + QLatin1Char('.') + endpoint.host();
        target.path = QLatin1Char('/') + key;
    }
    QUrl url;
    url.setScheme(account.useSSL ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host);
    if (endpoint.port() > 0)
        url.setPort(endpoint.port());
    url.setPath(target.path, QUrl::TolerantMode);
    target.url = url;
    target.host = endpoint.port() > 0 ? QStringLiteral("%1:%2").arg(host).arg(endpoint.port()) : host;
    return target;
}
