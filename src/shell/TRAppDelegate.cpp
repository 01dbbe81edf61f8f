#include "shell/TRAppDelegate.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCroppedController.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRImageEditorLink.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/settings/TRSettingsManager.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRStatusItemView.h"
#include "shell/TRStatusMenu.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

TRAppDelegate::TRAppDelegate() = default;

TRAppDelegate::~TRAppDelegate()
{
    TRProgressTracker::instance().setDisplay(nullptr);
}

void TRAppDelegate::applicationDidFinishLaunching()
{
    createStatusItem();
    createStatusMenu();
    // The request queue joins the progress line once it exists; until then the first refresh
    // hides the progress items.
    TRProgressTracker::instance().setDisplay(m_statusMenu.get());
    TRProgressTracker::instance().progressChanged();
}

void TRAppDelegate::createStatusItem()
{
    m_statusItemView = std::make_unique<TRStatusItemView>(TRStatusItemView::Environment{
        TRScheduler::instance(), TRNotificationCenter::instance(), [] { return TRDarkTheme::isDarkMode(); }});
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setToolTip(TRFolders::productName());
    m_statusItemView->setStatusItem(m_tray.get());
}

void TRAppDelegate::createStatusMenu()
{
    TRStatusMenu::Commands commands;
    commands.makeCroppedController = [] {
        return std::make_shared<TRCroppedController>(TRCroppedController::Environment::shared());
    };
    commands.openImageInEditor = [](const std::shared_ptr<TRImage>& image) {
        if (auto* editor = TRImageEditorLink::instance()) {
            editor->setImage(image);
            editor->show();
        }
    };
    commands.showImageEditor = [] {
        if (auto* editor = TRImageEditorLink::instance())
            editor->show();
    };
    commands.playSound = [](const QString& sound) { TRCaptureFeedback::instance().playSound(sound); };
    commands.showTextMessage = [](const QString& text) { TRCaptureFeedback::instance().showTextMessage(text); };
    commands.quit = [] { QCoreApplication::quit(); };

    m_statusMenu = std::make_unique<TRStatusMenu>(
        TRStatusMenu::Environment{TRSettingsManager::instance(), TRNotificationCenter::instance(), TRScheduler::instance(),
                                  TRHotkeyManager::instance(), TRProgressTracker::instance(), TREndpoints::instance(),
                                  [] () -> TRScreenMaker& { return TRScreenMaker::instance(); }},
        std::move(commands));
    m_statusMenu->setStatusItemView(m_statusItemView.get());
    m_statusMenu->printHotkeys();
    m_statusMenu->registerHotKeys();
    m_statusItemView->setMenu(m_statusMenu.get());
    if (m_tray) {
        m_tray->show();
        return;
    }
    showCommandsWindow();
}

void TRAppDelegate::showCommandsWindow()
{
    // Without a tray host the menu's commands stay reachable in a small window.
    m_commandsWindow = std::make_unique<QWidget>();
    m_commandsWindow->setWindowTitle(TRFolders::productName());
    m_commandsWindow->setWindowIcon(QIcon(QStringLiteral(":/icons/tavrilen.svg")));
    auto* layout = new QVBoxLayout(m_commandsWindow.get());
    for (QAction* action : m_statusMenu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->menu() || action == m_statusMenu->progressItem()
            || action == m_statusMenu->progressCancelItem())
            continue;
        auto* button = new QPushButton(action->text(), m_commandsWindow.get());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        layout->addWidget(button);
    }
    m_commandsWindow->show();
}

bool TRAppDelegate::hasTrayIcon() const
{
    return m_tray != nullptr;
}
