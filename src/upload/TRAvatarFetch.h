#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the picture of the signed-in user that the maker's service names. The address comes
// from the server, so only https addresses are fetched (redirects never to a less safe one), a
// reply larger than maxBytes is cut off, and a picture larger than maxSide on a side is refused
// before it is decoded. One fetch at a time; a new one replaces the one running.
class TRAvatarFetch : public QObject {
public:
    static constexpr qint64 maxBytes = 2 * 1024 * 1024;
    static constexpr int maxSide = 2048;
    // The picture, or a null one and why.
    using Done = std::function<void(const QImage& picture, const QString& error)>;

    explicit TRAvatarFetch(QNetworkAccessManager& network, QObject* parent = nullptr);
    ~TRAvatarFetch() override;

    void fetch(const QUrl& address, Done done);
    void cancel();
    bool isRunning() const { return !m_reply.isNull(); }

    // The picture in the bytes, within the size limit; a null one and why otherwise.
    static QImage decode(const QByteArray& bytes, QString* error);

private:
    void finish(const QImage& picture, const QString& error);

    QNetworkAccessManager& m_network;
    QPointer<QNetworkReply> m_reply;
    Done m_done;
};
