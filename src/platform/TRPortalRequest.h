#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>

class QTimer;

// How a request to the desktop portal ended.
struct TRPortalAnswer {
    enum class Outcome {
        Granted, // the portal answered 0 and its results
        Cancelled, // the user dismissed the desktop's dialog (1)
        Refused, // the portal or the desktop said no (2, or any other code)
        Unanswered, // no answer in time: a dialog nobody sees, or a back-end that hangs
        Failed, // the call itself failed (no portal, no such interface or method)
    };

    Outcome outcome = Outcome::Failed;
    QVariantMap results;
    // The D-Bus error of a failed call, for the log.
    QString error;

    bool granted() const { return outcome == Outcome::Granted; }
};

// One call to a method of the desktop portal (org.freedesktop.portal.Desktop) that answers
// through a Request object: the handle's path is known before the call (the sender's name and
// our token), so the answer is listened for first and cannot be missed. The object ends itself
// once it has told its answer; closing the request when no answer came in time closes the
// desktop's dialog too.
class TRPortalRequest : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const TRPortalAnswer&)>;

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");

    // Calls interface.method(arguments..., options) with options["handle_token"] added; `done`
    // runs once on the caller's thread, unless `context` is gone by then.
    static void call(const QDBusConnection& bus, const QString& interface, const QString& method,
                     const QVariantList& arguments, QVariantMap options, std::chrono::milliseconds timeout,
                     QObject* context, Done done);

    // The path of the Request object the portal makes for this token of this connection.
    static QString handlePath(const QString& uniqueName, const QString& token);
    // A token no other request of this process uses.
    static QString newToken();

private slots:
    void response(uint code, const QVariantMap& results);

private:
    TRPortalRequest(const QDBusConnection& bus, QObject* context, Done done);
    void listen(const QString& path);
    void finish(const TRPortalAnswer& answer);

    QDBusConnection m_bus;
    QObject* m_context;
    bool m_hasContext;
    Done m_done;
    QString m_path;
    QTimer* m_timer = nullptr;
    bool m_finished = false;
};
