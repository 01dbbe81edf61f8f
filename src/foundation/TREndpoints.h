#pragma once

#include <QMap>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// Base addresses of every remote service the program talks to, by name. The defaults are the
// real addresses; the file named by TAVRILEN_ENDPOINTS, {"entries": {name: url}, "trust":
// "ca.pem"}, overrides some of them and adds a certificate authority to trust (a relative
// "trust" path is taken from the file's folder). Certificate checks stay on in every case.
// The authorities are kept as PEM text and read as certificates only where TLS is used:
// reading them loads Qt's TLS back end and OpenSSL.
class TREndpoints {
public:
    // Names of the entries.
    static inline const QString makerApi = QStringLiteral("maker.api");
    static inline const QString makerSite = QStringLiteral("maker.site");
    // The page where users review the program.
    static inline const QString reviewPage = QStringLiteral("maker.review");
    static inline const QString shortLinks = QStringLiteral("maker.shortlinks");
    static inline const QString zemlaApi = QStringLiteral("zemla.api");
    // The team-sharing service's web site (file pages are "<site>/file/<id>").
    static inline const QString zemlaSite = QStringLiteral("zemla.site");
    static inline const QString analytics = QStringLiteral("analytics.collect");
    static inline const QString dropboxApi = QStringLiteral("dropbox.api");
    static inline const QString dropboxContent = QStringLiteral("dropbox.content");
    static inline const QString dropboxAuth = QStringLiteral("dropbox.oauth");
    static inline const QString googleAuth = QStringLiteral("google.oauth");
    static inline const QString googleToken = QStringLiteral("google.token");
    static inline const QString googleDrive = QStringLiteral("google.drive");
    static inline const QString googleUpload = QStringLiteral("google.upload");
    static inline const QString youtube = QStringLiteral("youtube.api");
    static inline const QString googleUserInfo = QStringLiteral("google.userinfo");
    static inline const QString youtubeWatch = QStringLiteral("youtube.watch");
    static inline const QString boxApi = QStringLiteral("box.api");
    static inline const QString boxUpload = QStringLiteral("box.upload");
    static inline const QString boxAuth = QStringLiteral("box.oauth");
    static inline const QString boxToken = QStringLiteral("box.token");
    static inline const QString yandexDisk = QStringLiteral("yandex.disk");
    static inline const QString yandexAuth = QStringLiteral("yandex.oauth");
    // Yandex's account information (the signed-in login) and Google's documents site (the
    // direct-download links of Drive files).
    static inline const QString yandexLogin = QStringLiteral("yandex.login");
    static inline const QString googleDocs = QStringLiteral("google.docs");
    // Dropbox's token endpoint, its web site (preview and shared links) and its download host
    // (direct links).
    static inline const QString dropboxToken = QStringLiteral("dropbox.token");
    static inline const QString dropboxWeb = QStringLiteral("dropbox.web");
    static inline const QString dropboxDownload = QStringLiteral("dropbox.download");
    static inline const QString evernote = QStringLiteral("evernote.api");
    static inline const QString cloudApp = QStringLiteral("cloudapp.api");
    // Facebook's OAuth dialog (the maker's Facebook sign-in).
    static inline const QString facebookAuth = QStringLiteral("facebook.oauth");
    // Amazon S3's global endpoint; regional and bucket hosts are made from its host name.
    static inline const QString amazonS3 = QStringLiteral("amazon.s3");
    // The maker's development and beta sites, its blog and its pages on Facebook and Twitter:
    // links the program trusts and shows.
    static inline const QString makerDevSite = QStringLiteral("maker.devsite");
    static inline const QString makerBetaSite = QStringLiteral("maker.betasite");
    static inline const QString makerBlog = QStringLiteral("maker.blog");
    static inline const QString makerFacebook = QStringLiteral("maker.facebook");
    static inline const QString makerTwitter = QStringLiteral("maker.twitter");
    // The web pages that share a link.
    static inline const QString facebookShare = QStringLiteral("facebook.share");
    static inline const QString twitterShare = QStringLiteral("twitter.share");

    // The running program's table: the defaults with the TAVRILEN_ENDPOINTS file applied, and
    // its certificate authority trusted by every request of the process from its first request
    // through a TRNetworkAccessManager (TRDeferredTrust) on.
    static TREndpoints fromEnvironment();

    // The defaults only.
    TREndpoints();
    // Applies an override file; false (and the table unchanged) when it cannot be read or
    // is not of the expected form, with the reason in *error.
    bool applyOverrideFile(const QString& path, QString* error = nullptr);

    // The address of the entry; an empty URL for an unknown name.
    QUrl url(const QString& name) const;
    // The address of the entry joined with a path ("/files/upload").
    QUrl url(const QString& name, const QString& path) const;
    void setUrl(const QString& name, const QUrl& url);
    QStringList names() const;

    // Extra certificate authorities to trust besides the system's.
    QList<QSslCertificate> extraTrust() const;
    // The same, as PEM text for a transfer library's own trust store.
    QByteArray extraTrustPem() const { return m_trustPem; }
    // Makes the extra authorities part of Qt's default TLS configuration now, so every request
    // of the process trusts them.
    void installTrust() const;

    // The certificate blocks of PEM text, each checked to be base64 without loading TLS; empty
    // when it holds none.
    static QByteArray certificateBlocks(const QByteArray& pem);

private:
    QMap<QString, QUrl> m_entries;
    QByteArray m_trustPem;
};
