#include "teamsharing/TRZemlaFileInfo.h"

#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRZemlaErrors.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServerManager.h"

TRZemlaFileInfo::TRZemlaFileInfo(const TRZemlaEnvironment& environment)
    : TRZemlaHandler(environment)
{
}

TRZemlaFileInfo::~TRZemlaFileInfo() = default;

void TRZemlaFileInfo::start()
{
    TRZemlaHandler::start();
    if (!env().settings->accounts()->zemla()->isHaveAccounts()) {
        TRZemlaServerManager* queue = manager();
        stop();
        if (queue)
            queue->handlerNotAuthorized(*this);
        return;
    }
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/client/file/info"));
    call.forceMultipart = true;
    call.parts.append(tokensPart(allTokens()));
    call.field(QStringLiteral("file_id"), m_fileId);
    m_request = env().transport->post(
        call,
        [this](const QByteArray& body) {
            const auto reply = parseReply(body);
            if (reply && isSuccess(*reply)) {
                if (m_success)
                    m_success(TRZemlaFile::fileWithDictionary(reply->toObject()));
            } else {
                env().outlets->showAtAccounts();
                TRZemlaErrors::writeError(env(), reply ? reply->toObject() : QJsonObject(), false);
            }
            stop();
        },
        {},
        [this](const TRZemlaTransport::Error& error) {
            reportConnectionFailure(error);
            stop();
        });
}

void TRZemlaFileInfo::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_request.reset();
    TRZemlaHandler::stop();
}
