#include "upload/ui/admin/TRAdminTestController.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRServiceCatalogue.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QPushButton>
#include <QWidget>

namespace {
constexpr int trSFTPService = 1;
constexpr int trLastService = 10;
} // namespace

TRAdminTestController::TRAdminTestController(TRServerManager& queue, TRSettingsManager& settings,
                                             TRScheduler& scheduler, TRLogManager& log,
                                             TRUploadObject::Environment objects, const QString& testFile)
    : m_queue(queue)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_log(log)
    , m_objects(std::move(objects))
    , m_testFile(testFile)
{
}

TRAdminTestController::~TRAdminTestController()
{
    // Handlers still queued must not call back into a controller that has gone.
    for (const auto& handler : m_queue.getQueue())
        if (auto* upload = dynamic_cast<TRUploadConnectionHandler*>(handler.get());
            upload && upload->delegate() == this)
            upload->setDelegate(nullptr);
    delete m_adminWindow;
}

QString TRAdminTestController::shortName(int service)
{
    const QString name = TRServiceCatalogue::text(service, &TRServiceEntry::adminName);
    return name.isEmpty() ? QStringLiteral("Tavrilen") : name;
}

void TRAdminTestController::activateAdminWindow()
{
    if (!m_adminWindow) {
        m_adminWindow = new QWidget(nullptr, Qt::Window);
        m_adminWindow->setGeometry(100, 100, 500, 500);
        m_testAllNetworkServices
            = new QPushButton(QStringLiteral("Start uploading file to all services"), m_adminWindow);
        m_testAllNetworkServices->setGeometry(5, 500 - 5 - 20, 120, 20);
        QObject::connect(m_testAllNetworkServices, &QPushButton::clicked, [this] { startTestingNetworkServices(); });
    }
    m_isAdmin = true;
    m_adminWindow->show();
    m_adminWindow->raise();
    m_adminWindow->activateWindow();
}

void TRAdminTestController::startTestingNetworkServices()
{
    m_currentService = 0;
    m_settings.setDefaultUploadService(0);
    m_scheduler.singleShot(std::chrono::seconds(1), [this] { startNetworkTest(); });
}

void TRAdminTestController::startNetworkTest()
{
    const auto object = TRUploadObject::initWithFilepath(m_testFile, m_objects);
    if (!object || !m_queue.uploadObject(object))
        return;
    // The handler just queued for the file reports back here.
    for (const auto& handler : m_queue.getQueue())
        if (auto* upload = dynamic_cast<TRUploadConnectionHandler*>(handler.get());
            upload && upload->uploadObj() == object)
            upload->setDelegate(this);
}

void TRAdminTestController::logLine(const QString& text)
{
    qInfo().noquote() << text;
    m_log.addActivity(text, TR_LOG_ORIGIN);
}

void TRAdminTestController::uploadSuccessful()
{
    m_settings.setDefaultUploadService(unsigned(m_currentService));
    logLine(QStringLiteral("Upload successful for service %1").arg(shortName(m_currentService)));
    ++m_currentService;
    if (m_currentService == 11)
        return;
    if (m_currentService == trSFTPService)
        m_currentService = 2;
    m_settings.setDefaultUploadService(unsigned(m_currentService));
    startNetworkTest();
}

void TRAdminTestController::uploadFailed()
{
    const int failed = m_currentService;
    m_settings.setDefaultUploadService(unsigned(m_currentService));
    logLine(QStringLiteral("%1 upload failed").arg(shortName(m_currentService)));
    ++m_currentService;
    if (failed == trLastService)
        return;
    m_settings.setDefaultUploadService(unsigned(m_currentService));
    startNetworkTest();
}
