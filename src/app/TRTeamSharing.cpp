#include "app/TRTeamSharing.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "shell/TRNotificationWindow.h"
#include "teamsharing/TRSlackAuthHandler.h"
#include "upload/TRLastUpload.h"
#include "upload/TRProgressTracker.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRVideoUploadLink.h"
#include "upload/ui/TROAuthWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QSysInfo>

TRTeamSharing::TRTeamSharing(Parts parts)
    : m_parts(std::move(parts))
    , m_transport(m_parts.uploads.environment())
{
    const TRUploadEnvironment& uploads = m_parts.uploads.environment();
    m_env.transport = &m_transport;
    m_env.endpoints = uploads.endpoints;
    m_env.settings = uploads.settings;
    m_env.log = uploads.log;
    m_env.scheduler = uploads.scheduler;
    m_env.notifications = uploads.notifications;
    m_env.outlets = this;
    m_env.keychain = &m_parts.keychain;
    m_env.icons = &m_parts.icons;
    m_env.channels = &m_channels;
    m_env.defaults = &m_parts.defaults;
    m_env.analytics = uploads.analytics;
    m_env.osType = QStringLiteral("linux");
    m_env.osVersion = QSysInfo::prettyProductName();
    m_env.locale = QLocale::system().uiLanguages().value(0);
    m_env.appVersion = QCoreApplication::applicationVersion();
    m_server = std::make_unique<TRZemlaServer>(m_env);
    // Uploads that wait for a token go on once this account (the first one) has one again.
    for (const auto& account : m_env.settings->accounts()->zemla()->getAllAccounts()) {
        m_server->setSender(account);
        break;
    }
    m_parts.tracker.addItem(this);
}

TRTeamSharing::~TRTeamSharing()
{
    m_parts.tracker.removeItem(this);
    m_server.reset();
}

void TRTeamSharing::startSlackSignIn(std::function<void()> done)
{
    auto handler = std::make_shared<TRSlackAuthHandler>(m_env);
    if (done)
        handler->setSuccess(std::move(done));
    m_server->queueHandler(handler);
}

void TRTeamSharing::lostInternetConnection()
{
    m_parts.notices.lostInternetConnection();
}

void TRTeamSharing::showMessage(const QString& title, const QString& text)
{
    m_parts.notices.showMessageWithTitle(title, text);
}

void TRTeamSharing::showTextMessage(const QString& text)
{
    m_parts.notices.showTextMessage(text);
}

void TRTeamSharing::showError(const QString& title, const QString& text)
{
    m_parts.notices.showErrorWithTitle(title, text, false);
}

void TRTeamSharing::showAtAccounts()
{
    if (TRSettingsWindowLink* preferences = m_parts.preferences ? m_parts.preferences() : nullptr)
        preferences->showAtAccounts();
}

void TRTeamSharing::progressChanged()
{
    m_parts.tracker.progressChanged();
}

void TRTeamSharing::startLoadingAnimation()
{
    m_parts.tracker.startLoadingAnimation();
}

void TRTeamSharing::showSignInPage(const QUrl& page, const QUrl& redirect, SignInDone done)
{
    // A sign-in that still waits ends (its page gets nothing) before the new one shows.
    if (m_sheet)
        m_sheet->hide();
    m_sheet = std::make_unique<TROAuthWindow>(m_parts.redirects, m_parts.workspace, redirect);
    m_sheet->setUrlToCatch(redirect);
    m_sheet->loadURL(page);
    m_sheet->showForWindow(&m_anchor, [done = std::move(done)](const std::optional<TROAuthSheet::Params>& params) {
        done(params);
    });
}

void TRTeamSharing::uploadFinished(const TRZemlaUploadRecord& record)
{
    TRLastUpload entry;
    entry.setType(record.isImage ? TRLastUpload::Image : TRLastUpload::File);
    entry.setTitle(record.title);
    entry.setUrl(record.pageLink.toString());
    entry.setTime(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    entry.setPreviewSource(QStringLiteral("Slack"));
    m_parts.uploads.history().addItem(entry);
    const TRUploadEnvironment& uploads = m_parts.uploads.environment();
    // The tray's "Latest Uploads" shows the new entry.
    if (uploads.notifications)
        uploads.notifications->post(TRNotificationName::newLastUpload);
    if (record.mime.contains(QLatin1String("mp4")) || record.mime.contains(QLatin1String("gif"))) {
        if (TRVideoUploadLink* viewer = uploads.videoViewer ? uploads.videoViewer() : nullptr)
            viewer->videoUploadFinish(record.filePath);
    }
}

void TRTeamSharing::copyText(const QString& text)
{
    const TRUploadEnvironment& uploads = m_parts.uploads.environment();
    if (uploads.copyText)
        uploads.copyText(text);
}

void TRTeamSharing::openURL(const QUrl& url)
{
    m_parts.workspace.openURL(url);
}

void TRTeamSharing::hideNotificationWindow()
{
    m_parts.notices.hide();
}

void TRTeamSharing::showSuccessMessage(const QString& title, const QUrl& link, const QUrl& button)
{
    m_parts.notices.showSuccessMessage(title, link, button);
}

TRProgress TRTeamSharing::currentProgress() const
{
    const TRZemlaProgress progress = m_server->currentProgress();
    if (progress.activeRequestsNumber == 0)
        return TRProgress::instanceWithNoProgress();
    return TRProgress::instanceWithRequestsNumber(progress.activeRequestsNumber,
                                                  progress.progressType == TRZemlaProgress::Determinate
                                                      ? TRProgress::Determinate
                                                      : TRProgress::Indeterminate,
                                                  progress.progress, progress.action, progress.object);
}

bool TRTeamSharing::cancelProgress()
{
    m_server->cancelProgress();
    return true;
}
