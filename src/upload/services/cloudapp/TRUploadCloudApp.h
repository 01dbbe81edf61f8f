#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/services/TRCloudUploadHandler.h"

#include <QJsonObject>
#include <QUrl>

#include <functional>

class TRCloudAppChallenge;

// Uploads one item to CloudApp (service 9) in three stages: the API hands out a one-time
// storage form (GET /items/new), the file is posted to the storage address as that form
// (redirects not followed, "${filename}" in the key replaced by the transliterated name), and
// the address the storage redirects to is read for the item's link. Challenges are answered
// only for the API host over HTTPS, at most three times; a fourth signs the account out. When
// the allowance is used up the user is asked whether the item should go to the maker's cloud
// instead; the new upload owns the item from then on. Every failure ends the upload with a
// message.
class TRUploadCloudApp : public TRCloudUploadHandler {
    Q_OBJECT
public:
    // The allowance question and the way to the maker's cloud, as the program has them.
    struct Fallback {
        // Asks the user (OK: true); may answer later.
        std::function<void(std::function<void(bool switchToMakersCloud)> answer)> ask;
        // Makes the maker's cloud the default and uploads the item there.
        std::function<bool(const std::shared_ptr<TRUploadObject>& object)> uploadToMakersCloud;
    };

    TRUploadCloudApp(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                     TRURLHandler* links, Fallback fallback);
    ~TRUploadCloudApp() override;

    void start() override;
    void stop() override;
    std::optional<int> serviceNumber() const override { return 9; }
    void dealocObject() override;
    TRProgress currentProgress() const override;

    int stage() const { return m_stage; }
    // The item's name as the storage gets it.
    QString name() const { return m_name; }

private:
    void startJSONRequest(const QUrl& url);
    void jsonAnswered(QNetworkReply* reply);
    void s3Start(const QJsonObject& form);
    void checkStart();
    void complete(const QJsonObject& item);
    void allowanceUsedUp();
    void completeWithAuthError();
    void failUpload(const QString& reason);

    Fallback m_fallback;
    TRCloudAppChallenge* m_challenge = nullptr;
    int m_stage = 0;
    QUrl m_checkURL;
    QString m_name;
    TRHTTPRequestPtr m_storagePost;
    bool m_handedOver = false;
    bool m_asking = false;
};
