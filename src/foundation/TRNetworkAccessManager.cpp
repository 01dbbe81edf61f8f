#include "foundation/TRNetworkAccessManager.h"

#include "foundation/TRDeferredTrust.h"

QNetworkReply* TRNetworkAccessManager::createRequest(Operation operation, const QNetworkRequest& request,
                                                     QIODevice* outgoingData)
{
    TRDeferredTrust::install();
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}
