#include "upload/TRBrowserSignIn.h"

#include "foundation/TRLogManager.h"
#include "upload/TRUploadEnvironment.h"

#include <QNetworkReply>
#include <QWindow>

#include <utility>

TRBrowserSignIn::TRBrowserSignIn(const TRUploadEnvironment& environment, QString logName, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_logName(std::move(logName))
{
}

TRBrowserSignIn::~TRBrowserSignIn()
{
    m_done = {};
    drop();
}

void TRBrowserSignIn::begin(Done done)
{
    // The sheet stays: a sign-in may be handed its sheet before it begins.
    dropReply();
    m_state.clear();
    ++m_attempt;
    m_done = std::move(done);
}

void TRBrowserSignIn::setSheet(std::unique_ptr<TROAuthSheet> sheet)
{
    dropSheet();
    m_sheet = std::move(sheet);
}

QString TRBrowserSignIn::setState(const QString& state)
{
    m_state = state;
    return m_state;
}

bool TRBrowserSignIn::takeState(const QString& answered)
{
    const QString expected = std::exchange(m_state, QString());
    return !expected.isEmpty() && answered == expected;
}

void TRBrowserSignIn::show(QWindow* window, Caught caught)
{
    if (!m_sheet)
        return;
    const int attempt = m_attempt;
    QPointer<TRBrowserSignIn> self(this);
    m_sheet->showForWindow(window, [self, attempt, caught](const std::optional<TROAuthSheet::Params>& params) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, attempt, caught, params] {
                if (!self || attempt != self->m_attempt || !self->isActive())
                    return;
                self->dropSheet();
                if (!params) {
                    self->cancel();
                    return;
                }
                caught(*params);
            },
            Qt::QueuedConnection);
    });
}

void TRBrowserSignIn::follow(QNetworkReply* reply, Answer answer)
{
    if (m_reply != reply)
        dropReply();
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer] {
        reply->deleteLater();
        if (m_reply == reply)
            m_reply = nullptr;
        answer(reply, reply->readAll());
    });
}

void TRBrowserSignIn::cancel()
{
    if (!m_cancelNote.isEmpty() && m_environment.log)
        m_environment.log->addActivity(m_cancelNote, TR_LOG_ORIGIN);
    finish(false, QString());
}

void TRBrowserSignIn::fail(const QString& reason)
{
    if (m_environment.log)
        m_environment.log->addError(m_logName, reason, std::nullopt, TR_LOG_ORIGIN);
    finish(false, reason);
}

void TRBrowserSignIn::finish(bool signedIn, const QString& error)
{
    drop();
    ++m_attempt;
    if (Done done = std::exchange(m_done, {}))
        done(signedIn, error);
}

void TRBrowserSignIn::abandon()
{
    m_done = {};
    drop();
    ++m_attempt;
}

void TRBrowserSignIn::drop()
{
    m_state.clear();
    dropReply();
    dropSheet();
}

void TRBrowserSignIn::dropReply()
{
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TRBrowserSignIn::dropSheet()
{
    if (!m_sheet)
        return;
    std::unique_ptr<TROAuthSheet> sheet = std::move(m_sheet);
    sheet->hide();
    // A window goes once its own event handling is over.
    if (auto* object = dynamic_cast<QObject*>(sheet.get())) {
        sheet.release();
        object->deleteLater();
    }
}
