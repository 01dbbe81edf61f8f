#pragma once

#include "upload/TROAuthSheet.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QNetworkReply;
class QWindow;
struct TRUploadEnvironment;

// What every cloud service's browser sign-in shares: the sheet that waits for the browser to
// come back, the one-time state the answer must carry, the request under way (one at a time,
// dropped when the sign-in ends), the user's cancel, and one answer to whoever asked. Each
// service's sign-in holds one and gives only what is its own: its addresses, what it sends and
// how it reads the replies. Main thread.
class TRBrowserSignIn : public QObject {
    Q_OBJECT
public:
    // Signed in, or why not (empty after a cancel).
    using Done = std::function<void(bool signedIn, const QString& error)>;
    using Params = TROAuthSheet::Params;
    using Caught = std::function<void(const Params& params)>;
    // A finished reply and its body; the reply goes on a later turn.
    using Answer = std::function<void(QNetworkReply* reply, const QByteArray& body)>;

    static inline const QString otherStateText = QStringLiteral("The sign-in came back with another state");
    static inline const QString noSheetText = QStringLiteral("No sign-in window");

    // logName: the error log's source for what fail() reports.
    explicit TRBrowserSignIn(const TRUploadEnvironment& environment, QString logName, QObject* parent = nullptr);
    // Ends quietly: the request is aborted, the sheet hidden, and nobody is answered.
    ~TRBrowserSignIn() override;

    // A new sign-in answering done; one under way is let go without an answer (its request is
    // dropped; its sheet stays until setSheet() replaces it, but its answer is not taken).
    void begin(Done done);
    // Waiting for an answer: begun and not yet finished.
    bool isActive() const { return static_cast<bool>(m_done); }

    void setSheet(std::unique_ptr<TROAuthSheet> sheet);
    TROAuthSheet* sheet() const { return m_sheet.get(); }
    // An activity line logged when the user cancels.
    void setCancelNote(const QString& note) { m_cancelNote = note; }

    // The state the answer must carry; the given one is kept and returned.
    QString setState(const QString& state);
    // True only for the kept state, and only once: a second answer, or one with another
    // state, is refused.
    bool takeState(const QString& answered);

    // Shows the sheet over the window. What it catches reaches caught on a later turn (the
    // sheet calls from inside its own hiding), once the sheet is let go; nothing caught is the
    // user's cancel. An answer for a sign-in that ended, or that another replaced, is dropped.
    void show(QWindow* window, Caught caught);

    // The sign-in's request now: its answer reaches answer unless the sign-in ended first.
    void follow(QNetworkReply* reply, Answer answer);

    // The user's cancel: the note is logged, and the answer is "not signed in" without a reason.
    void cancel();
    // The reason goes to the error log and to the answer.
    void fail(const QString& reason);
    // Ends the sign-in: the request is dropped, the sheet hidden and let go, the state
    // forgotten, and done is answered once.
    void finish(bool signedIn, const QString& error);
    // Ends the sign-in without an answer: the request is dropped, the sheet hidden and let go.
    void abandon();

private:
    void drop();
    void dropReply();
    void dropSheet();

    const TRUploadEnvironment& m_environment;
    const QString m_logName;
    std::unique_ptr<TROAuthSheet> m_sheet;
    QPointer<QNetworkReply> m_reply;
    QString m_state;
    QString m_cancelNote;
    Done m_done;
    // Counts the sign-ins begun and ended: a sheet's late answer names the one it belongs to.
    int m_attempt = 0;
};
