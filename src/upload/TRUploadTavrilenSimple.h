#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class TRLastUpload;
class TRURLHandler;
struct TRUploadEnvironment;

// Uploads one item to the maker's cloud in a single multipart POST to "rpc/file/create": the
// description as JSON in "query", the bytes (or the file) in "attachment" and the preview in
// "preview". On success the reply's file id becomes the item's link (the direct form for an
// image when the user copies direct links, else the page form), the upload is recorded and
// the link goes to the link step, or to sharing when the item asks for it. Every outcome ends
// the handler after one attempt: without a token (or with a keyring that cannot give it) the
// user is asked to sign in and the handler finishes as failed; a refused token signs the
// account out; any other failure is shown to the user.
class TRUploadTavrilenSimple : public TRUploadConnectionHandler, public TRProgressItem {
    Q_OBJECT
public:
    TRUploadTavrilenSimple(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                           TRURLHandler& links);
    ~TRUploadTavrilenSimple() override;

    // The folder of the maker's cloud that receives the item; none sends no folder.
    std::optional<QString> folderId() const { return m_folderId; }
    void setFolderId(const std::optional<QString>& folder) { m_folderId = folder; }

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;

    // Hands the link and the record to the link step.
    void shortRequestAfterDelay(const QString& link, const std::shared_ptr<TRLastUpload>& record);

private:
    bool setupRequest();
    void replied(const QByteArray& body);
    void connectionFailed(const TRError& error);
    // The item's public link for the file id.
    QString linkForFile(const QString& fileId) const;
    void logActivity(const QString& text);
    void tellDelegateFailed();

    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
    TRHTTPRequestPtr m_request;
    double m_curProgress = 0.0;
    std::optional<QString> m_folderId;
};
