#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Where an S3 upload goes and what its signature covers, from the account and the service's
// endpoint. Path style (the bucket in the path, on the region's endpoint) with Use SSL and
// signature version 4, and for a bucket whose name has dots over HTTPS (a dotted bucket
// breaks the endpoint certificate's wildcard); virtual-host style (the bucket as the first
// label of the host) otherwise. Every segment of the key path is percent-encoded (RFC 3986)
// once, and the URL and both signatures use that same text.
class TRS3Addressing {
public:
    struct Account {
        QString bucket;
        QString dir;
        bool useSSL = true;
        bool signatureV4 = true;
        std::optional<QString> region;
    };
    struct Target {
        QUrl url;
        // The Host header's value: the URL's host, with its port when one is given.
        QString host;
        // The key path as sent (path style: with the bucket in front).
        QString path;
        // The resource version 2 signs: "/" bucket and the key path.
        QString resourceV2;
        QString signingRegion;
        bool pathStyle = false;
    };

    // The region table, in the order the region walk uses it; path style accepts only these.
    static const QStringList& regionTable();
    // "us-west-1": the region of an account that names none.
    static QString defaultRegion();
    // "eu-west-3": where a path-style request goes for a region outside the table.
    static QString fallbackRegion();
    // A region name as the service writes them: [a-z0-9-]+.
    static bool isRegionName(const QString& region);

    // `endpoint` is the global endpoint ("https://s3.amazonaws.com"); `name` the object's name.
    static Target target(const Account& account, const QUrl& endpoint, const QString& name);
    // The endpoint host of a region: the global one for "us-east-1", else its first label
    // followed by "-" and the region.
    static QString regionalHost(const QUrl& endpoint, const QString& region);
    // The domain the endpoint's host belongs to ("amazonaws.com").
    static QString domainOf(const QUrl& endpoint);
    // Each segment of the path percent-encoded, joined with single "/" (no leading "/").
    static QString encodedSegments(const QString& path);
};
