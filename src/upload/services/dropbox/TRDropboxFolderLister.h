#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkReply;
class TRDropboxClient;
struct TRUploadEnvironment;

// Lists the folders of one Dropbox folder for the settings page: the names of the entries that
// are folders and hold no dot, in Dropbox's order (the first page of the answer). A turned-down
// token is renewed once. Made per listing.
class TRDropboxFolderLister : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Listed, NotFound, Failed };
    using Reply = std::function<void(Outcome outcome, const QStringList& folders, const QString& error)>;

    TRDropboxFolderLister(const TRUploadEnvironment& environment, TRDropboxClient& client, QObject* parent = nullptr);
    ~TRDropboxFolderLister() override;

    // path: "/" or "" for the root.
    void list(const QString& path, Reply reply);
    // The rows of a listing answer's entries.
    static QStringList folderNames(const QByteArray& body);

private:
    void request(const QString& token, bool renewed);
    void answer(Outcome outcome, const QStringList& folders, const QString& error);

    const TRUploadEnvironment& m_environment;
    TRDropboxClient& m_client;
    QString m_path;
    Reply m_reply;
    QPointer<QNetworkReply> m_running;
};
