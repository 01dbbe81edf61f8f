#include "preferences/TRTavrilenServiceController.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRNotificationCenter.h"
#include "preferences/TRBackSFTPView.h"
#include "preferences/TRCredentialsPage.h"
#include "preferences/TRDefaultBackView.h"
#include "preferences/TRPendingPane.h"
#include "preferences/TRServiceBackView.h"
#include "preferences/TRServiceChooser.h"
#include "preferences/TRServiceNames.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"

#include <QMetaObject>
#include <QPainter>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
const QString accountsDefaultChanged = QStringLiteral("default service changed");
const QString accountsRefreshView = QStringLiteral("Refresh settings View");
constexpr int accountServices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};

bool isStoragePage(int service)
{
    return service >= 1 && service <= 3;
}
bool isCloudPage(int service)
{
    return service >= 5;
}
// A rectangle given from the bottom-left corner of a parent of that height.
QRect placeInParent(const QRectF& fromBottomLeft, qreal parentHeight)
{
    return TRGeometry::flipped(fromBottomLeft, parentHeight).toRect();
}
} // namespace

QString TRTavrilenServiceController::titleForService(int service)
{
    return TRServiceNames::nameForService(service);
}

QSize TRTavrilenServiceController::pageSizeForService(int service) const
{
    if (isStoragePage(service))
        return QSize(m_cloudWidth, 372);
    // As wide as the S3 panel it sits in: at x 20 a wider page would run past the frame's edge.
    if (service == 4)
        return QSize(374, 306);
    if (isCloudPage(service))
        return QSize(m_cloudWidth - 40, 372 - 25);
    return QSize(storageWidth, storageHeight);
}

TRTavrilenServiceController::TRTavrilenServiceController(Environment environment, QSize paneSize, QWidget* parent)
    : TRSettingsPane(parent)
    , m_env(std::move(environment))
    , m_service(m_env.settings.defaultUploadService())
{
    setObjectName(QStringLiteral("TRTavrilenServiceController"));
    const int chooser = m_env.russian ? chooserWidthRussian : chooserWidth;
    m_cloudWidth = paneSize.width() - chooser;
    m_chooser = new TRServiceChooser(
        chooser, [this] { return int(m_env.settings.defaultUploadService()); },
        [this](int service) {
            showTeamTab(false);
            leavePage(m_service);
            m_service = service;
            restore();
        },
        this);
    m_chooser->move(0, 0);
    // The frames are as high as the numbered services' rows; the synced folder's row below them
    // makes the pane as high as the whole column.
    m_paneHeight = std::max(TRServiceChooser::numberedRowsHeight, storageHeight);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("accountsContainer"));
    m_container->setGeometry(chooser, 0, m_cloudWidth, m_paneHeight);

    const TRBackSFTPView::Environment frameEnv{m_env.settings, m_env.notifications, m_env.russian};
    const QRect storageFrame = placeInParent(QRectF(0, 36, storageWidth, storageHeight), m_paneHeight);
    const auto makeStorageFrame = [&](const QString& title, const QRectF& panel) {
        auto* frame = new TRBackSFTPView(frameEnv, QSize(storageWidth, storageHeight), m_container);
        frame->setGeometry(storageFrame);
        frame->setRectToDraw(panel);
        frame->setServiceTitle(title);
        frame->hide();
        return frame;
    };
    m_sftpFrame = makeStorageFrame(QStringLiteral("sFTP"), QRectF(20, 81, 374, 245));
    m_s3Frame = makeStorageFrame(QStringLiteral("Amazon S3"), QRectF(20, 57, 374, 269));
    m_makerFrame = makeStorageFrame(QStringLiteral("Tavrilen"), QRectF(20, 200, 374, 127));
    m_makerLoginHolder = new TRDefaultBackView(QSize(storageWidth, storageHeight), m_makerFrame);
    m_makerLoginHolder->move(0, 0);
    m_makerLoginHolder->lower();
    // Reaches to the pane's top: its button row sits above the page.
    m_serviceFrame = new TRServiceBackView({m_env.settings, m_env.notifications, m_env.russian},
                                           QSize(m_cloudWidth, m_paneHeight), m_container);
    m_serviceFrame->move(0, 0);
    m_serviceFrame->hide();

    // Every page once, hidden, with the pane, each in its frame and place.
    for (const int service : accountServices) {
        QWidget* frame = isStoragePage(service) ? m_sftpFrame
                         : service == 4     ? m_s3Frame
                         : isCloudPage(service) ? static_cast<QWidget*>(m_serviceFrame)
                                            : m_makerFrame;
        const QSize size = pageSizeForService(service);
        QWidget* page = m_env.makePage ? m_env.makePage(service, size, frame) : nullptr;
        // The storage and maker pages lay their rows out from their top: they start where the
        // frame's panel does, under its title and buttons, and end with the frame.
        const int panelTop = int((service == 0 ? m_makerFrame : m_sftpFrame)->panelRect().top());
        QRect where;
        if (service != 4 && !isCloudPage(service))
            where = QRect(0, panelTop, size.width(), storageHeight - panelTop);
        else if (service == 4)
            where = placeInParent(QRectF(20, 6, size.width(), size.height()), storageHeight);
        else
            where = placeInParent(QRectF(20, 22, size.width(), size.height()), m_paneHeight);
        if (!page) {
            // Until the page exists, one line says so, inside the panel.
            if (service == 0)
                where = m_makerFrame->panelRect().toRect();
            else if (service == 4)
                where = m_s3Frame->panelRect().toRect();
            page = new TRPendingPane(titleForService(service), where.size(), frame);
        }
        if (page->parentWidget() != frame)
            page->setParent(frame);
        page->setGeometry(where);
        page->hide();
        m_pages[service] = page;
    }
    for (TRBackSFTPView* frame : {m_sftpFrame, m_s3Frame, m_makerFrame})
        frame->raiseControls();
    setFixedSize(chooser + m_cloudWidth, paneHeight());
    if (m_env.notifications) {
        m_env.notifications->addObserver(accountsDefaultChanged, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) {
                                             m_chooser->updateUI();
                                             restore();
                                         });
        m_env.notifications->addObserver(accountsRefreshView, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) { restore(); });
        // A page's sign-in or sign-out (and any other change to an account) is written to the
        // settings: the configured marks follow each write.
        m_env.notifications->addObserver(TRNotificationName::updateUploadServices, this,
                                         [this](const QString&, const QObject*, const QVariantMap&) { restoreTunes(); });
    }
    makeTeamTab();
    showCurrent();
    restoreTunes();
}

void TRTavrilenServiceController::makeTeamTab()
{
    if (!m_env.makeTeamPage)
        return;
    // Two tabs at the bottom right of the pane, in the margin every frame leaves there.
    m_tabStrip = new QWidget(this);
    m_tabStrip->setObjectName(QStringLiteral("accountsTabs"));
    auto* row = new QHBoxLayout(m_tabStrip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* tabs = new QButtonGroup(m_tabStrip);
    const auto tab = [&](const QString& key, bool team) {
        auto* button = new QPushButton(TRStrings::text(QStringLiteral("TRZemlaSettings"), key), m_tabStrip);
        button->setCheckable(true);
        button->setChecked(!team);
        button->setFixedHeight(tabStripHeight);
        button->setObjectName(team ? QStringLiteral("teamTab") : QStringLiteral("uploadsTab"));
        tabs->addButton(button);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, team] { showTeamTab(team); });
    };
    tab(QStringLiteral("Uploads"), false);
    tab(QStringLiteral("Team"), true);
    m_tabStrip->adjustSize();
    m_teamPage = m_env.makeTeamPage(QSize(m_cloudWidth, m_paneHeight - tabStripHeight - 4), this);
    m_teamPage->hide();
}

void TRTavrilenServiceController::showTeamTab(bool team)
{
    if (!m_tabStrip)
        return;
    m_teamShown = team;
    for (auto* button : m_tabStrip->findChildren<QPushButton*>())
        button->setChecked((button->objectName() == QLatin1String("teamTab")) == team);
    m_container->setVisible(!team);
    m_teamPage->setVisible(team);
    if (team) {
        m_teamPage->setGeometry(m_chooser->width(), 0, m_cloudWidth, m_paneHeight - tabStripHeight - 4);
        setFixedSize(m_chooser->width() + m_cloudWidth + (m_env.russian ? 10 : 0), paneHeight());
    } else {
        showCurrent();
    }
    placeTabStrip();
}

void TRTavrilenServiceController::placeTabStrip()
{
    if (!m_tabStrip)
        return;
    // At the pane's bottom right, under the frames when the service column reaches below them.
    m_tabStrip->move(width() - m_tabStrip->width() - 8, paneHeight() - tabStripHeight - 2);
    m_tabStrip->raise();
}

TRTavrilenServiceController::~TRTavrilenServiceController()
{
    if (m_env.notifications)
        m_env.notifications->removeObserver(this);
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

QWidget* TRTavrilenServiceController::shownFrame() const
{
    const int service = pageService();
    if (isStoragePage(service))
        return m_sftpFrame;
    if (service == 4)
        return m_s3Frame;
    if (isCloudPage(service))
        return m_serviceFrame;
    return m_makerFrame;
}

QString TRTavrilenServiceController::shownServiceName() const
{
    if (shownFrame() == m_serviceFrame)
        return m_serviceFrame->serviceName();
    return static_cast<TRBackSFTPView*>(shownFrame())->serviceTitle();
}

QPushButton* TRTavrilenServiceController::makeDefaultButton() const
{
    if (shownFrame() == m_serviceFrame)
        return m_serviceFrame->makeDefaultButton();
    return static_cast<TRBackSFTPView*>(shownFrame())->makeDefaultButton();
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

void TRTavrilenServiceController::leavePage(int service)
{
    // Only the pages that keep edited fields store them when left.
    if (!((service >= 1 && service <= 4) || service == 10 || service == 13))
        return;
    if (auto* page = dynamic_cast<TRCredentialsPage*>(pageForService(service)))
        page->flushCredentials();
}

void TRTavrilenServiceController::showCurrent()
{
    if (m_teamShown)
        return placeTabStrip();
    const int service = pageService();
    QWidget* frame = shownFrame();
    for (QWidget* other : {static_cast<QWidget*>(m_sftpFrame), static_cast<QWidget*>(m_s3Frame),
                           static_cast<QWidget*>(m_makerFrame), static_cast<QWidget*>(m_serviceFrame)})
        if (other != frame)
            other->hide();
    QWidget* page = m_pages[service];
    const bool isDefault = int(m_env.settings.defaultUploadService()) == service;
    if (frame == m_serviceFrame) {
        m_serviceFrame->setServiceName(titleForService(service));
        m_serviceFrame->setInformativeView(page);
        m_serviceFrame->setIsDefault(isDefault);
    } else {
        auto* storage = static_cast<TRBackSFTPView*>(frame);
        if (frame == m_sftpFrame) {
            // The three storage pages share the frame: only the chosen one is in it.
            for (int other = 1; other <= 3; ++other)
                m_pages[other]->setVisible(other == service);
            storage->setServiceTitle(titleForService(service));
        } else {
            page->show();
            storage->setServiceTitle(storage->serviceTitle());
        }
        storage->makeDefaultButton()->setEnabled(!isDefault);
    }
    frame->show();
    // The cloud services' frame is wider than the others in Russian; the pane takes the frame's
    // width (ten points more in Russian) and the window fits itself around it.
    const int frameWidth = frame == m_serviceFrame ? m_cloudWidth : storageWidth;
    m_container->resize(frameWidth, m_paneHeight);
    setFixedSize(m_chooser->width() + frameWidth + (m_env.russian ? 10 : 0), paneHeight());
    if (service != 10 && service != 13)
        if (auto* credentials = dynamic_cast<TRCredentialsPage*>(page))
            credentials->reloadCredentials();
    m_chooser->selectService(m_service);
    restoreTunes();
    placeTabStrip();
    update();
}

void TRTavrilenServiceController::restoreTunes()
{
    for (const int service : accountServices)
        m_chooser->setServiceInTune(service, m_env.settings.isServiceConfigured(unsigned(service)));
}

int TRTavrilenServiceController::paneHeight() const
{
    return std::max(m_paneHeight, m_chooser->height());
}

void TRTavrilenServiceController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TRDarkTheme::isDarkMode() ? QColor(0x31, 0x32, 0x34) : QColor(0xec, 0xec, 0xec));
}

bool TRTavrilenServiceController::dropboxContinueAuthWithToken(const QString& token)
{
    auto* page = dynamic_cast<TROAuthContinuation*>(pageForService(5));
    return page && page->dropboxContinueAuthWithToken(token);
}

bool TRTavrilenServiceController::evernoteContinueAuthWithVerifier(const QString& verifier)
{
    auto* page = dynamic_cast<TROAuthContinuation*>(pageForService(6));
    return page && page->evernoteContinueAuthWithVerifier(verifier);
}

bool TRTavrilenServiceController::boxComContinueAuthWithState(const QString& state, const QString& code)
{
    auto* page = dynamic_cast<TROAuthContinuation*>(pageForService(8));
    return page && page->boxComContinueAuthWithState(state, code);
}
