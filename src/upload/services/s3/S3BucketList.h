#pragma once

#include "foundation/TRError.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QNetworkReply;
struct TRUploadEnvironment;

// The account's buckets, from one GET of the S3 service endpoint signed with signature
// version 2: each bucket's "Name" and "CreationDate" as the service wrote them (a key is
// absent when its element was). The S3 settings page starts it directly (it never enters the
// request queue) to fill its bucket list and to test the keys. Only a 2xx answer is a list: an
// error document calls the error block with the reply, never an empty list.
class S3BucketList : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    using Success = std::function<void(S3BucketList& list, const QList<QVariantMap>& buckets)>;
    using Failure = std::function<void(S3BucketList& list, const std::optional<QByteArray>& data,
                                       const std::optional<TRError>& error)>;

    S3BucketList(const TRUploadEnvironment& environment, Success success, Failure error);
    ~S3BucketList() override;

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;

    // The buckets of a ListAllMyBucketsResult document; none when it is no well-formed XML.
    static std::optional<QList<QVariantMap>> parseBuckets(const QByteArray& xml);

private:
    void replied(QNetworkReply* reply);
    void dropReply();

    const TRUploadEnvironment& m_environment;
    Success m_success;
    Failure m_error;
    QPointer<QNetworkReply> m_reply;
};
