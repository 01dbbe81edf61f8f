#pragma once

#include "foundation/TRError.h"
#include "upload/TRCurlPut.h"
#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class TRUploadPipeline;
class TRURLHandler;
struct TRUploadEnvironment;

// Uploads one item to the user's Amazon S3 bucket (service 4) with one signed PUT (signature
// version 2 or 4 as the account says), readable by everyone, and hands the link to the link
// step. The body is streamed from the file by libcurl on a worker, in large reads, over a
// connection of its own. Signature version 4 over HTTPS sends it as UNSIGNED-PAYLOAD (TLS
// guards it); otherwise its SHA-256 is computed off the main thread beforehand and signed.
// Only a 2xx answer is a success. An error document that names the bucket's region, or asks
// for signature version 4, corrects the stored account ("update s3") and sends again: within
// one upload a region is tried once, the region table is walked at most once, and corrections
// stop after a bound, so a misconfigured bucket ends in a failure the user sees.
class TRUploadS3Handler : public TRUploadConnectionHandler, public TRProgressItem {
    Q_OBJECT
public:
    // Corrections of one upload beyond the region walk.
    static constexpr int maxCorrections = 4;

    TRUploadS3Handler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                      TRURLHandler& links);
    ~TRUploadS3Handler() override;

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;
    bool cancelProgress() override;
    std::optional<int> serviceNumber() const override { return 4; }

    // Makes Amazon S3 one of the pipeline's upload services; the pipeline outlives the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline);

private:
    void hash();
    void hashed(const std::optional<QString>& hash);
    // The body's digest or the signature could not be computed: nothing goes out.
    void cannotSign();
    void failedBeforeSending(const QString& logged, const QString& shown);
    void send();
    void replied(const std::optional<TRCurlPut::Response>& response, const TRError& error);
    void succeeded();
    // Brings back the editor or the viewer the item came from, for the user to fix the account
    // and try again.
    void openEditorAgain();
    // True when the reply corrected the account and the upload goes again.
    bool corrected(const QString& text);
    void storeRegion(const QString& region);
    void failedWithText(const QString& text);
    void transportFailed(const TRError& error);
    // With openAccounts a click on the notification opens the S3 page of the preferences.
    void showText(const QString& text, bool openAccounts = false);
    void dropReply();
    bool russian() const;

    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
    std::unique_ptr<TRCurlPut> m_put;
    std::optional<QString> m_payloadHash;
    QString m_name;
    QString m_urlString;
    double m_curProgress = 0.0;
    // This upload's corrections.
    int m_regionWalk = 0;
    int m_corrections = 0;
    QSet<QString> m_triedRegions;
};
