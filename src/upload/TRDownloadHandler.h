#pragma once

#include "foundation/TRError.h"
#include "upload/TRProgressItem.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

class QNetworkReply;
class TRDownloaderProtocol;
class TRProgressTracker;
struct TRUploadEnvironment;

// Fetches one image from a web address (http or https only) into a file of the program's
// private temporary folder, created anew under the address's last path component. It refuses
// what is no image, by the type the server names and by the type of the bytes themselves,
// and anything over 50,000,000 bytes, whether the server announced it or not (counting what
// arrives); a server that answers with an error status fails the download. What arrived is
// loaded as an image and written as PNG (the type reported then is PNG's). Every download ends
// by telling its delegate that it finished, after its content, its error, or its refusal
// (which the user has been shown). The status item's loading animation runs meanwhile; the
// notification "Cancel file download from URI" stops it. Main thread.
class TRDownloadHandler : public QObject, public TRProgressItem {
    Q_OBJECT
public:
    static constexpr std::uint64_t maxSize = 50000000;
    // Bytes looked at to tell the real type of the content.
    static constexpr qsizetype sniffSize = 512;
    static inline const QString errorDomain = QStringLiteral("TRDownloadHandler");

    // The folder must exist and be the user's alone; the tracker may be null.
    TRDownloadHandler(const QUrl& url, const TRUploadEnvironment& environment, TRProgressTracker* tracker,
                      QString folder, QObject* parent = nullptr);
    ~TRDownloadHandler() override;

    QUrl url() const { return m_url; }
    TRDownloaderProtocol* delegate() const { return m_delegate; }
    void setDelegate(TRDownloaderProtocol* delegate) { m_delegate = delegate; }
    // The file the bytes go to, once the server's answer was accepted.
    QString filepath() const { return m_filepath; }
    std::uint64_t curSize() const { return m_curSize; }

    void start();
    void stop();
    TRProgress currentProgress() const override;

    // The name the file gets for the address: its last path component made safe, "download"
    // when nothing usable is left.
    static QString filenameForURL(const QUrl& url);

private:
    enum class Refusal { TooLarge, NotAnImage };

    void responseArrived();
    void dataArrived();
    void replyFinished();
    // The bytes seen so far decide whether the content is an image; false when refused.
    bool checkRealType(bool complete);
    bool openFile();
    void refuse(Refusal refusal);
    void fail(const TRError& error);
    void convert();
    void converted(const std::optional<QString>& path, std::uint64_t size);
    void finishWork();
    void dropReply();
    void removeFile();
    void startAnimation();
    void stopAnimation();
    void tellUser(const QString& text);

    const QUrl m_url;
    const TRUploadEnvironment& m_environment;
    TRProgressTracker* m_tracker;
    const QString m_folder;
    TRDownloaderProtocol* m_delegate = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_filename;
    QString m_filepath;
    QString m_mime;
    std::uint64_t m_totalSize = 0;
    std::uint64_t m_curSize = 0;
    std::unique_ptr<QFile> m_file;
    QByteArray m_head;
    bool m_typeChecked = false;
    bool m_done = false;
    bool m_active = false;
    std::shared_ptr<bool> m_alive;
};
