#pragma once

#include "upload/services/box/TRBoxComClient.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class TRBoxComRefresher;
struct TRUploadEnvironment;

// Lists one Box folder: its id, name and parent (read from the folder itself) and its
// sub-folders (read from its items), the two requests at once; the root ("0") needs only its
// items. The token is renewed first when due. Only Box refusing the token (401) or the refresh
// token signs the user out of Box; a missing folder, a server error or an unreadable reply
// leaves the account alone. Main thread; one listing per lister.
class TRBoxComLister : public QObject {
    Q_OBJECT
public:
    static inline const QString root = QStringLiteral("0");

    struct Child {
        QString id;
        QString name;
    };
    struct Folder {
        QString id;
        // The folder's name; "/" for the root.
        QString name;
        // None for the root.
        std::optional<QString> parentId;
        // The sub-folders, in Box's order; files are left out.
        QList<Child> children;
    };
    enum class Outcome {
        Listed,
        NotFound, // Box says there is no such folder
        SignedOut, // Box refused the sign-in: the account was cleared
        Failed, // anything else; the account kept
    };
    using Reply = std::function<void(Outcome outcome, const Folder& folder, const QString& error)>;

    // The entries asked for at once (Box's largest page).
    static constexpr int pageSize = 1000;

    TRBoxComLister(const TRUploadEnvironment& environment, TRBoxComClientSource client, QObject* parent = nullptr);
    ~TRBoxComLister() override;

    // Lists the folder of the id ("0" when empty or not a number); answers once, unless the
    // lister goes first.
    void list(const QString& id, Reply reply);

private:
    void validStart();
    void itemsAnswered(QNetworkReply* reply);
    void infoAnswered(QNetworkReply* reply);
    // A reply that is not the folder: the other request goes, the account goes on a refused token.
    void failed(QNetworkReply* reply, const QByteArray& body);
    void finish(Outcome outcome, const QString& error);
    void dropReplies();

    const TRUploadEnvironment& m_environment;
    TRBoxComClientSource m_client;
    QString m_id;
    Reply m_reply;
    Folder m_folder;
    bool m_itemsDone = false;
    bool m_infoDone = false;
    QPointer<QNetworkReply> m_items;
    QPointer<QNetworkReply> m_info;
    std::unique_ptr<TRBoxComRefresher> m_refresher;
};
