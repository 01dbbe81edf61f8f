#pragma once

#include "upload/TRHTTPRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>

#include <memory>

class TRFolderListDelegate;
struct TRUploadEnvironment;

// The folders of the user's account on the maker's cloud, for the export menus and the drop
// area. Each reload() asks the API's "folder/list" anew, cancels a fetch in flight and hands
// the list to the latest requester; every failure gives it an empty list (logged). Signed
// out, the requester gets an empty list before reload() returns. Main thread only.
class TRFolderListHandler : public QObject {
    Q_OBJECT
public:
    explicit TRFolderListHandler(const TRUploadEnvironment& environment, QObject* parent = nullptr);
    ~TRFolderListHandler() override;

    // The requester must outlive the fetch, or replace itself with setDelegate(nullptr).
    void setDelegate(TRFolderListDelegate* delegate) { m_delegate = delegate; }
    void reload();
    QJsonArray folderList() const { return m_folderList; }
    QDateTime updateTime() const { return m_updateTime; }
    // The list is fetched anew for every request.
    bool expired() const { return true; }

private:
    void deliver(const QJsonArray& folders);
    void replied(const QByteArray& body);

    const TRUploadEnvironment& m_environment;
    TRFolderListDelegate* m_delegate = nullptr;
    TRHTTPRequestPtr m_request;
    QJsonArray m_folderList;
    QDateTime m_updateTime;
};
