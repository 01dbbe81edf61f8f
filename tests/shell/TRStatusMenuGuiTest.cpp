#include "capture/TRCroppedController.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "image/TRImage.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRSelectionEnvironment.h"
#include "shell/TRStatusItemView.h"
#include "shell/TRStatusMenu.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using tavrilen::test::TestTrayHost;
using tavrilen::test::TrayMenuEntry;

namespace {
// Presses the keys; with an expected outcome, waits until it shows (a loaded machine may take a
// while to pass the key on), else a short moment for what should not happen.
void menuPress(const QString& combination, const std::function<bool()>& expected = {})
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), combination});
    if (expected)
        tavrilen::test::waitUntil(expected);
    else
        tavrilen::test::runEventsFor(150);
}

struct FakeJob : TRProgressItem {
    TRProgressTracker* tracker = nullptr;
    double value = 0;
    bool running = true;
    int cancels = 0;
    TRProgress currentProgress() const override
    {
        return TRProgress{running ? 1 : 0, TRProgress::Determinate, value, QStringLiteral("Uploading"),
                          QStringLiteral("image")};
    }
    bool cancelProgress() override
    {
        ++cancels;
        running = false;
        tracker->progressChanged();
        return true;
    }
};

// The menu in a tray, over its own settings, clock and hot keys; it records what it hands on.
class StatusMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRStrings::forceLanguage(TRStrings::Language::English);
        TRFolders::setProductName(QStringLiteral("Tavrilen"));
        const QString home = tavrilen::test::freshHome() + QStringLiteral("/menu-") + QString::number(++s_run);
        log = std::make_unique<TRLogManager>(home + QStringLiteral("/logs"), scheduler);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            home + QStringLiteral("/settings"), &notifications, log.get(), nullptr, {}, {}, {}, nullptr, {}});
        hotkeys = std::make_unique<TRHotkeyManager>(registrar, [this] { return settings->allHotkeys(); });

        TRStatusMenu::Commands commands;
        commands.imageAction = [this](const std::shared_ptr<TRImage>& image) { images.push_back({image, -1}); };
        commands.imageActionWithAction = [this](const std::shared_ptr<TRImage>& image, int action) {
            images.push_back({image, action});
        };
        commands.makeCroppedController = [this] {
            ++selections;
            return std::make_shared<TRCroppedController>(TRSelectionEnvironment::shared());
        };
        commands.showTextMessage = [this](const QString& text) { messages << text; };
        commands.statusMenuAction = [this](const QString& event) { events << event; };
        menu = std::make_unique<TRStatusMenu>(
            TRStatusMenu::Environment{*settings, notifications, scheduler, *hotkeys, tracker, endpoints,
                                      []() -> TRScreenMaker& { return TRScreenMaker::instance(); }},
            std::move(commands));
        view = std::make_unique<TRStatusItemView>(
            TRStatusItemView::Environment{scheduler, notifications, [] { return false; }});
        menu->setStatusItemView(view.get());
        tracker.setDisplay(menu.get());
    }
    void TearDown() override
    {
        hotkeys->turnOff();
        tracker.setDisplay(nullptr);
    }

    // The tray icon shown with the menu; the menu's entries as the panel reads them.
    QString showInTray()
    {
        if (!watcher.start())
            return {};
        tray = std::make_unique<QSystemTrayIcon>();
        view->setStatusItem(tray.get());
        view->setMenu(menu.get());
        tray->show();
        return watcher.waitForItem(5000).service;
    }
    static QList<TrayMenuEntry> visibleEntries(const QString& service)
    {
        QList<TrayMenuEntry> shown;
        for (const auto& entry : TestTrayHost::menu(service))
            if (entry.visible)
                shown << entry;
        return shown;
    }

    static inline int s_run = 0;
    tavrilen::test::ManualScheduler scheduler;
    TRNotificationCenter notifications;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    TRGlobalHotkeyRegistrar registrar;
    std::unique_ptr<TRHotkeyManager> hotkeys;
    TRProgressTracker tracker{scheduler, notifications};
    TREndpoints endpoints;
    TestTrayHost watcher;
    std::unique_ptr<TRStatusMenu> menu;
    std::unique_ptr<TRStatusItemView> view;
    std::unique_ptr<QSystemTrayIcon> tray;
    struct Handed {
        std::shared_ptr<TRImage> image;
        int action;
    };
    std::vector<Handed> images;
    int selections = 0;
    QStringList messages, events;
};
} // namespace

TEST_F(StatusMenuTest, TrayMenuListsTheCommandsInOrderWithTheirHotkeys)
{
    menu->printHotkeys();
    tracker.progressChanged(); // nothing runs: the progress items go
    scheduler.advance(1ms);
    const QString service = showInTray();
    ASSERT_FALSE(service.isEmpty()) << "no tray item registered";

    const auto entries = visibleEntries(service);
    QStringList labels;
    for (const auto& entry : entries)
        labels << (entry.separator ? QStringLiteral("-") : entry.label);
    // The previous area and the editor appear only once used; the history once it has uploads.
    EXPECT_EQ(labels, (QStringList{"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard", "-",
                                   "Open…", "-", "Tavrilen Storage", "Preferences…", "-", "Contact Support", "Quit"}));
    const auto shortcutOf = [&](const QString& label) {
        for (const auto& entry : entries)
            if (entry.label == label)
                return entry.shortcut;
        return QStringList{QStringLiteral("missing")};
    };
    EXPECT_EQ(shortcutOf("Capture Area"), (QStringList{"Control", "Alt", "5"}));
    EXPECT_EQ(shortcutOf("Capture Fullscreen"), (QStringList{"Control", "Alt", "6"}));
    EXPECT_EQ(shortcutOf("Record Video"), QStringList()); // inactive by default
    EXPECT_EQ(shortcutOf("Quit"), (QStringList{"Control", "Q"}));

    // What was hidden comes when its moment comes.
    notifications.post(QStringLiteral("after crop screen add menu"));
    menu->imageEditorDidOpen();
    tavrilen::test::runEventsFor(150);
    QStringList later;
    for (const auto& entry : visibleEntries(service))
        later << entry.label;
    EXPECT_EQ(later.indexOf("Capture Previous Area"), later.indexOf("Capture Fullscreen") + 1);
    EXPECT_EQ(later.indexOf("Show Image Editor"), later.indexOf("Tavrilen Storage") - 1);
    for (const auto& entry : visibleEntries(service)) {
        if (entry.label == "Show Image Editor") {
            EXPECT_EQ(entry.shortcut, (QStringList{"Control", "Alt", "0"}));
        }
    }
    // Switched off in the preferences: printed again without its key.
    settings->hotkeyCroppedScreen()->setIsActive(false);
    menu->printHotkeys();
    tavrilen::test::runEventsFor(150);
    for (const auto& entry : visibleEntries(service)) {
        if (entry.label == "Capture Area") {
            EXPECT_TRUE(entry.shortcut.isEmpty());
        }
    }
    settings->hotkeyCroppedScreen()->setIsActive(true);
    menu->printHotkeys();

    // The open menu, kept for people to look at.
    menu->popup(QPoint(200, 150));
    tavrilen::test::runEventsFor(300);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString folder = QStringLiteral(TAVRILEN_TEST_ARTIFACTS);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/status-menu.png")));
    const QRect shown = menu->geometry();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(view->isMenuOpened()); // the icon turns white while its menu is open
    menu->close();
    tavrilen::test::runEventsFor(150);
    EXPECT_FALSE(view->isMenuOpened());
    EXPECT_TRUE(shown.contains(QPoint(210, 160)));
}

TEST_F(StatusMenuTest, ClickedFullscreenItemCapturesOnceTheMenuHasClosed)
{
    const QString service = showInTray();
    ASSERT_FALSE(service.isEmpty());
    int id = -1;
    for (const auto& entry : TestTrayHost::menu(service))
        if (entry.label == "Capture Fullscreen")
            id = entry.id;
    ASSERT_TRUE(TestTrayHost::click(service, id));
    tavrilen::test::runEventsFor(150);
    EXPECT_TRUE(images.empty()); // 0.2 s later
    scheduler.advance(200ms);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_TRUE(images[0].image);
    EXPECT_EQ(images[0].action, -1); // the after-capture setting decides
    EXPECT_EQ(events, QStringList{"status_menu"});
}

TEST_F(StatusMenuTest, TwoJobsShowOneLineAndCancelStopsThem)
{
    const QString service = showInTray();
    ASSERT_FALSE(service.isEmpty());
    FakeJob first, second;
    first.tracker = second.tracker = &tracker;
    first.value = 0.3;
    second.value = 0.6;
    tracker.addItem(&first);
    tracker.addItem(&second);
    scheduler.advance(1ms);
    tavrilen::test::runEventsFor(150);

    const auto entries = visibleEntries(service);
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries[0].label, "Processing 2 requests");
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_EQ(entries[1].label, "Cancel");
    EXPECT_TRUE(entries[2].separator);
    EXPECT_TRUE(view->isLoading());

    // One job left: its own words and percentage.
    second.running = false;
    tracker.progressChanged();
    scheduler.advance(1ms);
    EXPECT_EQ(menu->progressItem()->text(), "Uploading image: 30%");
    second.running = true;
    tracker.progressChanged();
    scheduler.advance(1ms);

    ASSERT_TRUE(TestTrayHost::click(service, entries[1].id));
    tavrilen::test::runEventsFor(150);
    EXPECT_EQ(first.cancels, 1);
    EXPECT_EQ(second.cancels, 1);
    scheduler.advance(600ms);
    tavrilen::test::runEventsFor(150);
    EXPECT_FALSE(menu->progressItem()->isVisible());
    EXPECT_FALSE(menu->progressCancelItem()->isVisible());
    EXPECT_FALSE(menu->progressSeparator()->isVisible());
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(visibleEntries(service).value(0).label.startsWith("Processing"));
    tracker.removeItem(&first);
    tracker.removeItem(&second);
}

TEST_F(StatusMenuTest, PluralFormOfTheProgressLineFollowsTheCount)
{
    TRStrings::forceLanguage(TRStrings::Language::Russian);
    std::vector<FakeJob> jobs(21);
    for (auto& job : jobs) {
        job.tracker = &tracker;
        tracker.addItem(&job);
    }
    scheduler.advance(1ms);
    EXPECT_EQ(menu->progressItem()->text(), "Обработка 21 запроса"); // "onone"
    for (int i = 0; i < 10; ++i)
        tracker.removeItem(&jobs[i]);
    scheduler.advance(1ms);
    EXPECT_EQ(menu->progressItem()->text(), "Обработка 11 запросов"); // "many"
    TRStrings::forceLanguage(TRStrings::Language::English);
    for (auto& job : jobs)
        tracker.removeItem(&job);
    scheduler.advance(1ms);
}

TEST_F(StatusMenuTest, HotkeysStartTheSelectionAndCaptureTheFullScreen)
{
    menu->printHotkeys();
    ASSERT_TRUE(menu->registerHotKeys().empty());
    EXPECT_TRUE(messages.isEmpty());

    menuPress(QStringLiteral("ctrl+alt+5"), [&] { return selections == 1; });
    EXPECT_EQ(selections, 1);
    ASSERT_NE(menu->croppedController(), nullptr);
    EXPECT_EQ(menu->croppedController()->delegate(), menu.get());
    menuPress(QStringLiteral("ctrl+alt+5")); // a selection exists: nothing
    EXPECT_EQ(selections, 1);

    // The selection's picture goes to the after-capture dispatch and the selection is dropped.
    auto picture = std::make_shared<TRImage>(QImage(40, 30, QImage::Format_ARGB32));
    menu->croppedMade(picture);
    EXPECT_EQ(menu->croppedController(), nullptr);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, picture);
    EXPECT_EQ(images[0].action, -1);

    // Area and upload: the next capture is uploaded whatever the setting says, once.
    menuPress(QStringLiteral("ctrl+alt+7"), [&] { return selections == 2; });
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(menu->forceAction(), TRStatusMenu::uploadAction);
    menu->croppedMade(picture);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].action, TRStatusMenu::uploadAction);
    EXPECT_EQ(menu->forceAction(), TRStatusMenu::noForcedAction);

    menuPress(QStringLiteral("ctrl+alt+6"), [&] { return images.size() == 3u; }); // at once from a hot key
    ASSERT_EQ(images.size(), 3u);
    ASSERT_TRUE(images[2].image);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(images[2].image->bitmap().size(), screen);

    // "Open Editor" does nothing until the editor has been opened once.
    menuPress(QStringLiteral("ctrl+alt+0"));
    EXPECT_FALSE(events.contains("editor"));
    menu->imageEditorDidOpen();
    menuPress(QStringLiteral("ctrl+alt+0"), [&] { return events.contains("editor"); });
    EXPECT_TRUE(events.contains("editor"));
}

TEST_F(StatusMenuTest, DuplicateHotkeyIsRefusedQuietlyAndAKeyHeldElsewhereIsReported)
{
    // "Capture screencast" shares Ctrl+Alt+0 with "Open Editor", which comes first and wins.
    settings->hotkeyCaptureScreencast()->setIsActive(true);
    // Another program holds Ctrl+Alt+6.
    TRGlobalHotkeyRegistrar otherProgram;
    ASSERT_TRUE(otherProgram.registerHotkey(22, TRHotkey::commandMask | TRHotkey::optionMask, [] {}));

    const auto refused = menu->registerHotKeys();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]->key(), "Capture Fullscreen");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Capture Fullscreen (Ctrl+Alt+6)")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Capture screencast"));

    // The other keys work; the editor key runs the editor's action, not the recorder's.
    menu->imageEditorDidOpen();
    menuPress(QStringLiteral("ctrl+alt+0"), [&] { return events.contains("editor"); });
    EXPECT_TRUE(events.contains("editor"));
    EXPECT_FALSE(events.contains("screencast"));
    menuPress(QStringLiteral("ctrl+alt+5"), [&] { return selections == 1; });
    EXPECT_EQ(selections, 1);
}
