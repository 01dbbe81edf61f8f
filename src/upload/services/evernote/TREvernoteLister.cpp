#include "upload/services/evernote/TREvernoteLister.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/evernote/TREvernoteCodec.h"
#include "upload/services/evernote/TREvernoteStore.h"

namespace {
const QString trEvernoteListerLog = QStringLiteral("Evernote notebooks");
} // namespace

TREvernoteLister::TREvernoteLister(const TRUploadEnvironment& environment, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_store(std::make_unique<TREvernoteStore>(environment))
{
}

TREvernoteLister::~TREvernoteLister() = default;

void TREvernoteLister::list(Done done)
{
    m_done = std::move(done);
    const auto account = m_environment.settings->accounts()->evernote();
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->token();
    const auto address = TREvernoteStore::noteStoreURL(account->shard().value_or(QString()));
    if (!token || token->isEmpty() || !address) {
        QMetaObject::invokeMethod(
            this, [this] { finish({}, QStringLiteral("Not signed in to Evernote")); }, Qt::QueuedConnection);
        return;
    }
    m_store->post(*address, TREvernoteCodec::listNotebooksCall(*token),
                  [this](const QByteArray& body, const std::optional<TREvernote::Failure>& failure) {
                      if (failure)
                          return finish({}, failure->reason);
                      auto result = TREvernoteCodec::listNotebooksReply(body);
                      if (auto* failed = std::get_if<TREvernote::Failure>(&result))
                          return finish({}, failed->reason);
                      finish(std::get<QList<TREvernote::Notebook>>(result), QString());
                  });
}

void TREvernoteLister::finish(const QList<TREvernote::Notebook>& notebooks, const QString& reason)
{
    if (!reason.isEmpty())
        m_environment.log->addError(trEvernoteListerLog, reason, std::nullopt, TR_LOG_ORIGIN);
    if (Done done = std::exchange(m_done, {}))
        done(notebooks, reason);
}
