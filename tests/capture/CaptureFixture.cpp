#include "CaptureFixture.h"

#include "foundation/TRFolders.h"
#include "support/TestEnvironment.h"

CaptureFixture::CaptureFixture()
{
    const QString home = tavrilen::test::freshHome();
    log = std::make_unique<TRLogManager>(home + QStringLiteral("/capture-logs"), scheduler);
    settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        home + QStringLiteral("/capture-settings"), &notifications, log.get(), nullptr, QString(), {}, {}});
    titles = std::make_unique<TRFilenameTemplate>([] { return QStringLiteral("%W T"); }, scheduler, *log);
    feedback = std::make_unique<TRCaptureFeedback>(*log);
    feedback->setMessageHandler([this](const QString& text) { messages << text; });
    feedback->setSoundHandler([this](const QString& name) { sounds << name; });
    for (const QString& name : {QStringLiteral("close status bar menus"), QStringLiteral("after crop screen add menu"),
                                QStringLiteral("Crop one more time"), QStringLiteral("update selected rect")})
        notifications.addObserver(name, nullptr, [this](const QString& n, auto&&...) { posted << n; });
    m_maker = std::make_unique<TRScreenMaker>(TRScreenMaker::Environment{
        screens, windows, scheduler, *settings, notifications, *titles, *log, *feedback});
}

CaptureFixture::~CaptureFixture() = default;
