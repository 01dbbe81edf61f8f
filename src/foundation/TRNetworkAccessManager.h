#pragma once

#include <QNetworkAccessManager>

// The program's network access manager: before each request is made, the extra certificate
// authorities that wait (TRDeferredTrust) join Qt's default TLS configuration, which the
// request takes as its own.
class TRNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData = nullptr) override;
};
