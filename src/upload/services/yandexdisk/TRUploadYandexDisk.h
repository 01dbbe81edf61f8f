#pragma once

#include "upload/services/TRCloudUploadHandler.h"

#include <QUrl>

class TRUploadPipeline;
class TRYandexDiskLister;

// Uploads one item to the signed-in user's Yandex Disk (service 7), into the account's folder:
// asks for an upload address (overwriting a file of the same name), sends the bytes there with
// a PUT that must be answered 201, publishes the file and reads its public link, which is the
// link handed on. Every request but the PUT carries the token as "OAuth <token>". A refused
// token tells the user to sign in again; every failure is logged and shown. The Disk offers no
// resumption of its PUT: a dropped connection ends the upload.
class TRUploadYandexDisk : public TRCloudUploadHandler {
    Q_OBJECT
public:
    TRUploadYandexDisk(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                       TRURLHandler* links);
    ~TRUploadYandexDisk() override;

    void start() override;
    void stop() override;
    std::optional<int> serviceNumber() const override { return 7; }

    // The folder joined with the name by one "/".
    static QString diskPath(const QString& folder, const QString& name);

    // Makes Yandex Disk one of the pipeline's upload services; the pipeline outlives the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline);

private:
    void requestURL();
    void putObject(const QUrl& address);
    void publish();
    void getPublicLink();
    void failWithReason(const QString& reason);
    // The reason of a reply that is not the expected one: a refused token says to sign in again.
    QString replyFailure(QNetworkReply* reply, const QByteArray& body) const;

    QString m_token;
    QString m_path;
    std::unique_ptr<TRYandexDiskLister> m_lister;
};
