#pragma once

#include "upload/services/TRCloudUploadHandler.h"
#include "upload/services/box/TRBoxComClient.h"

#include <QJsonObject>

class TRBoxComRefresher;
class TRBoxComUploadSession;

// Uploads one item to Box (service 8) into the folder the Box page saved (the root, "0", when
// none): the token renewed first when due, the item sent as a multipart form ("attributes" with
// the name and the parent folder, then the file, streamed), or, over Box's direct-upload limit,
// through a chunked upload session; then an open shared link asked for with a PUT on the file. The link handed on is the share's direct "download_url" when the
// after-upload setting asks for the direct link (2), else its "url". Every failure (refused or
// failed refresh, upload refused, an unreadable reply, no shared link) is logged and shown.
class TRUploadBoxCom : public TRCloudUploadHandler {
    Q_OBJECT
public:
    static inline const QString logName = QStringLiteral("Box.com upload");
    // Box takes files up to 50 MB in one upload request; larger ones go in an upload session.
    static constexpr qint64 directUploadLimit = 50'000'000;

    TRUploadBoxCom(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                   TRURLHandler* links, TRBoxComClientSource client);
    ~TRUploadBoxCom() override;

    void start() override;
    void stop() override;
    std::optional<int> serviceNumber() const override { return 8; }

    // The link of a shared-link reply for the after-upload setting; empty when it has none.
    static QString sharedLink(const QJsonObject& file, int afterUploadCopyLink);
    // The id of the file an upload reply names; empty when it names none.
    static QString uploadedFileId(const QByteArray& body);

private:
    void validStart();
    void sessionStart(const QString& folder);
    // Box answered the upload: the usage event, then the shared link or the failure.
    void uploadAnswered(bool answered, bool nameTaken, const QString& fileId, const QString& failure);
    void publish(const QString& fileId);
    void failWithReason(const QString& reason);

    TRBoxComClientSource m_client;
    std::unique_ptr<TRBoxComRefresher> m_refresher;
    std::unique_ptr<TRBoxComUploadSession> m_session;
    QString m_name;
};
