#include "platform/TRLinkOpener.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

extern char** environ;

namespace {
const QStringList trLinkSchemes{QStringLiteral("http"), QStringLiteral("https")};

// What a link may show of itself in a message or the log: no password, no query (sign-in
// parameters live there).
QString trLinkShown(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
} // namespace

TRLinkOpener::TRLinkOpener(TRUserAlerts& alerts, TRLogManager& log, QString opener, QObject* parent)
    : QObject(parent)
    , m_alerts(alerts)
    , m_log(log)
    , m_opener(std::move(opener))
    , m_self(std::make_shared<TRLinkOpener*>(this))
{
}

TRLinkOpener::~TRLinkOpener()
{
    if (m_handling)
        for (const QString& scheme : trLinkSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
}

void TRLinkOpener::handleWebLinks()
{
    m_handling = true;
    for (const QString& scheme : trLinkSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "openURL");
}

void TRLinkOpener::openURL(const QUrl& url)
{
    const QString program = QStandardPaths::findExecutable(m_opener);
    if (program.isEmpty())
        return tellFailure(url, QStringLiteral("%1 is not installed").arg(m_opener));

    // Started without a shell: the link is one argument whatever it holds.
    const QByteArray path = QFile::encodeName(program);
    QByteArray name = path;
    QByteArray link = url.toString(QUrl::FullyEncoded).toUtf8();
    std::vector<char*> argv{name.data(), link.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return tellFailure(url, QStringLiteral("%1 could not be started").arg(m_opener));

    std::weak_ptr<TRLinkOpener*> self = m_self;
    std::thread([pid, self, url, opener = m_opener] {
        int status = 0;
        while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) { }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        const QString cause = WIFEXITED(status)
                                  ? QStringLiteral("%1 ended with status %2").arg(opener).arg(WEXITSTATUS(status))
                                  : QStringLiteral("%1 ended abnormally").arg(opener);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [self, url, cause] {
                    if (const auto alive = self.lock())
                        (*alive)->tellFailure(url, cause);
                },
                Qt::QueuedConnection);
    }).detach();
}

void TRLinkOpener::tellFailure(const QUrl& url, const QString& cause)
{
    const QString shown = trLinkShown(url);
    m_log.addError(QStringLiteral("Link not opened"), QStringLiteral("%1: %2").arg(shown, cause), std::nullopt,
                   TR_LOG_ORIGIN);
    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_alerts.showProblem(russian ? QStringLiteral("Ссылка не открылась") : QStringLiteral("The link did not open"),
                         russian ? QStringLiteral("Ни одна программа не открыла %1 (%2).").arg(shown, cause)
                                 : QStringLiteral("No program on this desktop opened %1 (%2).").arg(shown, cause),
                         QString());
}
