#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QFile;
class QIODevice;
class QNetworkReply;
class TRURLHandler;
struct TRUploadEnvironment;

// What the cloud services' upload handlers share: the item's bytes read in pieces (from
// memory, or from its file on disk), the one request running at a time (dropped unseen by
// stop()), the progress record, a failure that is logged and shown to the user, and the
// link's way to the history and the after-upload step.
class TRCloudUploadHandler : public TRUploadConnectionHandler, public TRProgressItem {
    Q_OBJECT
public:
    TRCloudUploadHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                         TRURLHandler* links);
    ~TRCloudUploadHandler() override;

    void stop() override;
    bool cancelProgress() override;
    TRProgress currentProgress() const override;

protected:
    // The item's length and the bytes from offset (at most length of them); none when its
    // file cannot be read.
    qint64 bodySize() const;
    std::optional<QByteArray> bodyPart(qint64 offset, qint64 length);
    // The whole item as a device to stream from, at its start (its file, or its bytes); none
    // when its file cannot be read. A new one each time: the next request given to track()
    // takes it and it goes when that request goes.
    QIODevice* bodyDevice();
    // The running request: a new one replaces (and drops) the one before. Its finished signal
    // reaches the handler only while the handler runs.
    void track(QNetworkReply* reply);
    void dropReply();

    // Logs the reason under the name, tells the listener and the user, and ends the handler.
    void fail(const QString& logName, const QString& reason);
    // Hands the link on: history record with the preview source, the video viewer, the
    // listener, then sharing or the after-upload step. Without `shareAndCount` the link always
    // goes to the after-upload step and no usage event is sent.
    void deliverLink(const QString& link, const QString& previewSource, bool shareAndCount = true);
    void setProgress(double value);
    // Waiting for the service once the bytes are out: the action shown ("Waiting" or "Publishing").
    void setWaitingAction(const QString& action) { m_waitingAction = action; }

    const TRUploadEnvironment& m_environment;
    TRURLHandler* m_links;
    double m_curProgress = 0.0;

private:
    QPointer<QNetworkReply> m_reply;
    // The file bodyPart() reads from.
    std::unique_ptr<QFile> m_file;
    // The body bodyDevice() made, until track() hands it to its request.
    std::unique_ptr<QIODevice> m_body;
    QString m_waitingAction = QStringLiteral("Waiting");
};
