#include "CaptureFixture.h"

#include "foundation/TRFolders.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowSource.h"

CaptureFixture::CaptureFixture(Display display, TRScheduler* otherClock)
    : clock(otherClock ? *otherClock : scheduler)
{
    const QString home = m_folder.path();
    log = std::make_unique<TRLogManager>(home + QStringLiteral("/capture-logs"), scheduler);
    settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        home + QStringLiteral("/capture-settings"), &notifications, log.get(), nullptr, {}, {}, {}, nullptr, {}});
    titles = std::make_unique<TRFilenameTemplate>([] { return QStringLiteral("%W T"); }, scheduler, *log);
    feedback = std::make_unique<TRCaptureFeedback>(*log, &notices);
    for (const QString& name : {QStringLiteral("close status bar menus"), QStringLiteral("after crop screen add menu"),
                                QStringLiteral("Crop one more time"), QStringLiteral("update selected rect")})
        notifications.addObserver(name, nullptr, [this](const QString& n, auto&&...) { posted << n; });
    TRScreenSource* screenSource = &screens;
    TRWindowSource* windowSource = &windows;
    if (display == Display::X11) {
        x = std::make_unique<TRX11Connection>();
        x11Screens = std::make_unique<TRX11ScreenSource>(*x);
        x11Windows = std::make_unique<TRX11WindowSource>(*x);
        screenSource = x11Screens.get();
        windowSource = x11Windows.get();
    }
    m_maker = std::make_unique<TRScreenMaker>(TRScreenMaker::Environment{*screenSource, *windowSource, clock, *settings,
                                                                         notifications, *titles, *log, *feedback});
}

CaptureFixture::~CaptureFixture() = default;
