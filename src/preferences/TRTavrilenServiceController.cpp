#include "preferences/TRTavrilenServiceController.h"

#include "foundation/TRNotificationCenter.h"
#include "preferences/TRCredentialsPage.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRServiceBackView.h"
#include "preferences/TRServiceChooser.h"
#include "settings/TRSettingsManager.h"

#include <QMetaObject>

namespace {
const QString defaultServiceChanged = QStringLiteral("default service changed");
constexpr int services[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
} // namespace

QString TRTavrilenServiceController::titleForService(int service)
{
    switch (service) {
    case 1:
        return QStringLiteral("sFTP");
    case 2:
        return QStringLiteral("FTP");
    case 3:
        return QStringLiteral("WebDAV");
    case 4:
        return QStringLiteral("Amazon S3");
    case 5:
        return QStringLiteral("Dropbox");
    case 6:
        return QStringLiteral("Evernote");
    case 7:
        return QStringLiteral("Yandex.disk");
    case 8:
        return QStringLiteral("Box.com");
    case 9:
        return QStringLiteral("CloudApp");
    case 10:
        return QStringLiteral("Google Drive");
    case 13:
        return QStringLiteral("iCloud");
    default:
        return QStringLiteral("Tavrilen");
    }
}

TRTavrilenServiceController::TRTavrilenServiceController(Environment environment, QSize paneSize, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
    , m_service(m_env.settings.defaultUploadService())
{
    setObjectName(QStringLiteral("TRTavrilenServiceController"));
    const int chooser = m_env.russian ? chooserWidthRussian : chooserWidth;
    m_chooser = new TRServiceChooser(
        chooser, [this] { return int(m_env.settings.defaultUploadService()); },
        [this](int service) {
            m_service = service;
            restore();
        },
        this);
    m_chooser->move(0, 0);
    const QSize frameSize(paneSize.width() - chooser, std::max(paneSize.height(), m_chooser->height()));
    m_frame = new TRServiceBackView(
        frameSize, [this] { makeDefault(); }, this);
    m_frame->move(chooser, 0);
    // Every page once, hidden, with the pane.
    const QSize pageSize = m_frame->panelRect().adjusted(1, 1, -1, -1).size();
    for (const int service : services) {
        QWidget* page = m_env.makePage ? m_env.makePage(service, pageSize, m_frame) : nullptr;
        if (!page)
            page = new TRPendingPane(titleForService(service), pageSize, m_frame);
        page->hide();
        m_pages[service] = page;
    }
    setFixedSize(paneSize.width(), frameSize.height());
    if (m_env.notifications)
        m_env.notifications->addObserver(defaultServiceChanged, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) {
                                             m_chooser->updateUI();
                                             restore();
                                         });
    showCurrent();
    restoreTunes();
}

QWidget* TRTavrilenServiceController::pageForService(int service) const
{
    const auto found = m_pages.find(service);
    return found == m_pages.end() ? nullptr : found->second;
}

int TRTavrilenServiceController::pageService() const
{
    // A number without a page of its own shows the maker's.
    return m_pages.count(m_service) ? m_service : 0;
}

void TRTavrilenServiceController::restore()
{
    QMetaObject::invokeMethod(
        this, [this] { showCurrent(); }, Qt::QueuedConnection);
}

void TRTavrilenServiceController::restoreWithSelectedService(int service)
{
    m_service = service;
    restore();
}

void TRTavrilenServiceController::showCurrent()
{
    const int service = pageService();
    // The page left stores what was typed; the page shown is filled from its account.
    if (auto* left = dynamic_cast<TRCredentialsPage*>(m_frame->informativeView());
        left && m_frame->informativeView() != m_pages[service])
        left->flushCredentials();
    if (auto* page = dynamic_cast<TRCredentialsPage*>(m_pages[service]))
        page->reloadCredentials();
    m_frame->setServiceTitle(titleForService(service));
    m_frame->setInformativeView(m_pages[service]);
    m_frame->setIsDefault(int(m_env.settings.defaultUploadService()) == service);
    m_chooser->selectService(m_service);
    restoreTunes();
    update();
}

void TRTavrilenServiceController::restoreTunes()
{
    for (int service = 0; service <= 10; ++service)
        m_chooser->setServiceInTune(service, m_env.settings.isServiceConfigured(unsigned(service)));
}

void TRTavrilenServiceController::makeDefault()
{
    m_env.settings.setDefaultUploadService(unsigned(pageService()));
    m_env.settings.flushSettings();
    m_frame->setIsDefault(true);
    if (m_env.notifications)
        m_env.notifications->post(defaultServiceChanged);
    else
        m_chooser->updateUI();
}
