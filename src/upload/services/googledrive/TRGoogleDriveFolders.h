#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkReply;
class TRGoogleDriveSignIn;
struct TRUploadEnvironment;

// The Drive folder queries of the settings page: the top list (folders in the Drive's root and
// folders shared with the user, where the user may write), a folder's subfolders, and one
// folder's record. Answers tell a confirmed missing or trashed folder from a failure that may
// pass (server error, connection), so the page forgets a chosen folder only on the first.
// Main thread.
class TRGoogleDriveFolders : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Found, NotFound, Failed };
    using ListReply = std::function<void(Outcome outcome, const QJsonArray& files, const QString& error)>;
    using FolderReply = std::function<void(Outcome outcome, const QJsonObject& folder, const QString& error)>;

    static inline const QString folderType = QStringLiteral("application/vnd.google-apps.folder");
    static inline const QString listFields = QStringLiteral("files(mimeType,id,kind,name,parents,shared,ownedByMe)");
    static inline const QString folderFields
        = QStringLiteral("mimeType,id,kind,name,parents,shared,ownedByMe,trashed");

    TRGoogleDriveFolders(const TRUploadEnvironment& environment, TRGoogleDriveSignIn& signIn,
                         QObject* parent = nullptr);
    ~TRGoogleDriveFolders() override;

    void listTop(ListReply reply);
    void listChildren(const QString& folderId, ListReply reply);
    // NotFound also for a folder that is trashed or is not a folder.
    void getFolder(const QString& folderId, FolderReply reply);

    // The queries' "q" texts; the e-mail and the id are quoted as Drive's query language asks.
    static QString topQuery(const QString& email);
    static QString childrenQuery(const QString& folderId);

private:
    void list(const QString& query, ListReply reply);
    void send(const QUrl& url, std::function<void(QNetworkReply* reply, const QByteArray& body)> done, bool retried);

    const TRUploadEnvironment& m_environment;
    TRGoogleDriveSignIn& m_signIn;
    QList<QPointer<QNetworkReply>> m_replies;
};
