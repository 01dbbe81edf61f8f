#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRProgressItem.h"
#include "upload/TRServerHandler.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class QProcess;
struct TRUploadEnvironment;

// Told where the unpacked update lies, once unzip has unpacked it in full.
class TRUpdateDelegate {
public:
    virtual ~TRUpdateDelegate() = default;
    virtual void updateLoadedToPath(const QString& path) = 0;
};

// Downloads an update archive into the program's temporary folder as "update.zip" and unpacks it
// there with unzip. It checks nothing about what it unpacks: nothing in the program may start
// it, or run what it unpacked, before the archive's origin is verified (a signature). Nothing
// does yet.
class TRUpdateHandler : public TRServerHandler, public TRProgressItem {
    Q_OBJECT
public:
    TRUpdateHandler(const TRUploadEnvironment& environment, const QUrl& url);
    ~TRUpdateHandler() override;

    // The delegate must outlive the handler.
    void setDelegate(TRUpdateDelegate* delegate) { m_delegate = delegate; }
    void start() override;
    void stop() override;
    int priority() const override { return lowPriority; }
    TRProgress currentProgress() const override;

private:
    void loaded(const QByteArray& body);
    void unpacked(int exitCode);

    const TRUploadEnvironment& m_environment;
    const QUrl m_url;
    TRUpdateDelegate* m_delegate = nullptr;
    TRHTTPRequestPtr m_request;
    QPointer<QProcess> m_unzip;
    QString m_folder;
};
