#include "shell/TRNotificationRouter.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "shell/TRNotificationWindow.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
// A URL made from a notification's text, or an empty one.
QUrl trUrlFrom(const QVariant& value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}
} // namespace

TRNotificationRouter::TRNotificationRouter(TRUserNotificationCenter& center, TRWorkspace& workspace, TRLogManager& log,
                                           std::function<QStringList()> ownFolders)
    : m_center(center)
    , m_workspace(workspace)
    , m_log(log)
    , m_ownFolders(std::move(ownFolders))
{
}

bool TRNotificationRouter::mayOpen(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (!url.isLocalFile() || !url.host().isEmpty())
        return false;
    // Links are followed to where they lead: a link inside a folder of ours may point anywhere.
    const QString target = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const QStringList folders = m_ownFolders ? m_ownFolders() : QStringList();
    for (const QString& folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && target.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

void TRNotificationRouter::openURL(const QUrl& url)
{
    if (!mayOpen(url)) {
        m_log.addError(
            QStringLiteral("Link not opened"),
            QStringLiteral("%1 is neither a web address nor a file of the program").arg(url.toDisplayString()),
            std::nullopt, TR_LOG_ORIGIN);
        return;
    }
    m_workspace.openURL(url);
}

void TRNotificationRouter::openUrlOrSelectPath(const QVariantMap& userInfo)
{
    const QUrl url = trUrlFrom(userInfo.value(TRNotificationWindow::urlKey));
    if (!url.isEmpty()) {
        openURL(url);
        return;
    }
    const QString path = userInfo.value(TRNotificationWindow::pathKey).toString();
    if (!path.isEmpty())
        m_workspace.selectFile(path);
}

void TRNotificationRouter::didActivateNotification(const TRUserNotification& notification,
                                                   TRNotificationActivation activation)
{
    const bool bodyClicked = activation == TRNotificationActivation::ContentsClicked;
    const QVariantMap& info = notification.userInfo;
    const QString relogin = TRStrings::text(QStringLiteral("Channel"), QStringLiteral("Please, relogin"));
    if (notification.informativeText == relogin) {
        if (bodyClicked && m_targets.showAtAccounts)
            m_targets.showAtAccounts();
    } else if (!info.isEmpty()) {
        const QString action = info.value(TRNotificationWindow::actionKey).toString();
        if (action == TRNotificationWindow::awsAction) {
            if (m_targets.showAtAccountWithSelectedService)
                m_targets.showAtAccountWithSelectedService(amazonS3Service);
            m_center.removeDeliveredNotification(notification.identifier);
            return;
        }
        if (action == TRNotificationWindow::openSettingsAction) {
            qInfo().noquote() << "Open Settings";
            if (m_targets.showAtGeneralSettings)
                m_targets.showAtGeneralSettings();
        }
        if (!bodyClicked) {
            const QString button = info.value(TRNotificationWindow::urlButtonKey).toString();
            if (!button.isEmpty()) {
                qInfo().noquote() << QStringLiteral("Open slack : %1").arg(button);
                const QUrl url(button, QUrl::StrictMode);
                if (url.isValid() && url.scheme().compare(QLatin1String("slack"), Qt::CaseInsensitive) == 0)
                    m_workspace.openURL(url);
                else
                    openURL(url);
            }
        } else {
            const QString type = info.value(TRNotificationWindow::typeKey).toString();
            const QString path = info.value(TRNotificationWindow::pathKey).toString();
            if (type == TRNotificationWindow::openImageEditorWithPath) {
                if (m_targets.openImageInEditor)
                    m_targets.openImageInEditor(path, false);
            } else if (type == TRNotificationWindow::openImageEditorWithPathicloud) {
                if (m_targets.openImageInEditor)
                    m_targets.openImageInEditor(path, true);
            } else if (type == TRNotificationWindow::successMessage) {
                openURL(QUrl(info.value(TRNotificationWindow::linkKey).toString()));
            } else if (type == TRNotificationWindow::messageWithUrlOrPath) {
                openUrlOrSelectPath(info);
            } else if (type == TRNotificationWindow::rateUs) {
                openURL(QUrl(info.value(TRNotificationWindow::urlKey).toString()));
                if (m_targets.userRatedApp)
                    m_targets.userRatedApp();
            }
        }
    }
    m_center.removeDeliveredNotification(notification.identifier);
}

void TRNotificationRouter::routeLaunchNotification(const QVariantMap& userInfo)
{
    const QString type = userInfo.value(TRNotificationWindow::typeKey).toString();
    if (type == TRNotificationWindow::successMessage)
        openURL(QUrl(userInfo.value(TRNotificationWindow::linkKey).toString()));
    else if (type == TRNotificationWindow::messageWithUrlOrPath)
        openUrlOrSelectPath(userInfo);
    else if (type == TRNotificationWindow::rateUs)
        openURL(QUrl(userInfo.value(TRNotificationWindow::urlKey).toString()));
}
