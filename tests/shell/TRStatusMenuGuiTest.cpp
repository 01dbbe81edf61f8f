#include "capture/TRCroppedController.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "image/TRImage.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRStatusItemView.h"
#include "shell/TRStatusMenu.h"
#include "support/EventWaits.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QUrl>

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

// The menu in a tray, over the shell's parts built on a manual clock; every part it hands
// work to is faked and writes to the trace.
class StatusMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRStrings::forceLanguage(TRStrings::Language::English);
        TRFolders::setProductName(QStringLiteral("Tavrilen"));
        tavrilen::test::useFreshHome();
        parts = std::make_unique<tavrilen::test::ShellParts>(scheduler);
    }
    void TearDown() override
    {
        if (menu)
            parts->tracker->setDisplay(nullptr);
    }
    // The menu, over the roles as the test left them.
    void makeMenu()
    {
        menu = std::make_unique<TRStatusMenu>(parts->menuEnvironment());
        view = std::make_unique<TRStatusItemView>(
            TRStatusItemView::Environment{scheduler, parts->notifications, [] { return false; }});
        menu->setStatusItemView(view.get());
        parts->tracker->setDisplay(menu.get());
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
    QStringList traced(const QString& prefix) const
    {
        QStringList lines;
        for (const QString& line : parts->trace)
            if (line.startsWith(prefix))
                lines << line;
        return lines;
    }
    QStringList events() const { return traced("analytics: statusMenuAction "); }

    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<tavrilen::test::ShellParts> parts;
    TestTrayHost watcher;
    std::unique_ptr<TRStatusMenu> menu;
    std::unique_ptr<TRStatusItemView> view;
    std::unique_ptr<QSystemTrayIcon> tray;
};
} // namespace

TEST_F(StatusMenuTest, TrayMenuListsTheCommandsInOrderWithTheirHotkeys)
{
    makeMenu();
    menu->printHotkeys();
    parts->tracker->progressChanged(); // nothing runs: the progress items go
    scheduler.advance(1ms);
    const QString service = showInTray();
    ASSERT_FALSE(service.isEmpty()) << "no tray item registered";

    const auto entries = visibleEntries(service);
    QStringList labels;
    for (const auto& entry : entries)
        labels << (entry.separator ? QStringLiteral("-") : entry.label);
    // The previous area appears only once used, the history once it has uploads; the editor is
    // offered from the first run on.
    EXPECT_EQ(labels, (QStringList{"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard", "-",
                                   "Open…", "Drop Zone…", "-", "Show Image Editor", "Tavrilen Storage", "Preferences…",
                                   "-", "About Tavrilen", "Contact Support", "Quit"}));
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
    parts->notifications.post(QStringLiteral("after crop screen add menu"));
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
    parts->settings->hotkeyCroppedScreen()->setIsActive(false);
    menu->printHotkeys();
    tavrilen::test::runEventsFor(150);
    for (const auto& entry : visibleEntries(service)) {
        if (entry.label == "Capture Area") {
            EXPECT_TRUE(entry.shortcut.isEmpty());
        }
    }
    parts->settings->hotkeyCroppedScreen()->setIsActive(true);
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
    makeMenu();
    const QString service = showInTray();
    ASSERT_FALSE(service.isEmpty());
    int id = -1;
    for (const auto& entry : TestTrayHost::menu(service))
        if (entry.label == "Capture Fullscreen")
            id = entry.id;
    ASSERT_TRUE(TestTrayHost::click(service, id));
    tavrilen::test::runEventsFor(150);
    EXPECT_TRUE(parts->fakes.editor.images.empty()); // 0.2 s later
    scheduler.advance(200ms);
    // The after-capture setting decides: by default the editor opens with the picture.
    ASSERT_EQ(parts->fakes.editor.images.size(), 1u);
    ASSERT_TRUE(parts->fakes.editor.images[0]);
    EXPECT_EQ(traced("editor: "),
              QStringList({"editor: setImage " + *parts->fakes.editor.images[0]->title(), "editor: show"}));
    EXPECT_EQ(events(), QStringList{"analytics: statusMenuAction status_menu"});
}

TEST_F(StatusMenuTest, TwoJobsShowOneLineAndCancelStopsThem)
{
    makeMenu();
    TRProgressTracker& tracker = *parts->tracker;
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
    makeMenu();
    TRProgressTracker& tracker = *parts->tracker;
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
    makeMenu();
    menu->printHotkeys();
    ASSERT_TRUE(menu->registerHotKeys().empty());
    EXPECT_TRUE(parts->desktop.delivered.isEmpty());
    const auto selections = [&] { return events().count("analytics: statusMenuAction capture_screenshot"); };
    auto& edited = parts->fakes.editor.images;
    auto& uploaded = parts->fakes.uploads.images;

    menuPress(QStringLiteral("ctrl+alt+5"), [&] { return selections() == 1; });
    EXPECT_EQ(selections(), 1);
    TRCroppedController* first = menu->croppedController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->delegate(), menu.get());
    menuPress(QStringLiteral("ctrl+alt+5")); // a selection exists: nothing
    EXPECT_EQ(selections(), 1);
    EXPECT_EQ(menu->croppedController(), first);

    // The selection's picture goes to the after-capture dispatch (by default: the editor) and
    // the selection is dropped.
    auto picture = std::make_shared<TRImage>(QImage(40, 30, QImage::Format_ARGB32));
    picture->setTitle("Area");
    menu->croppedMade(picture);
    EXPECT_EQ(menu->croppedController(), nullptr);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], picture);

    // Area and upload: the next capture is uploaded whatever the setting says, once.
    menuPress(QStringLiteral("ctrl+alt+7"), [&] { return selections() == 2; });
    EXPECT_EQ(selections(), 2);
    EXPECT_EQ(menu->forceAction(), TRStatusMenu::uploadAction);
    menu->croppedMade(picture);
    scheduler.advance(200ms); // the upload starts 0.2 s after the capture
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(uploaded[0], picture);
    EXPECT_EQ(edited.size(), 1u);
    EXPECT_EQ(menu->forceAction(), TRStatusMenu::noForcedAction);

    menuPress(QStringLiteral("ctrl+alt+6"), [&] { return edited.size() == 2u; }); // at once from a hot key
    ASSERT_EQ(edited.size(), 2u);
    ASSERT_TRUE(edited[1]);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(edited[1]->bitmap().size(), screen);

    // "Open Editor" opens the editor also before it was ever opened (the editor shows a blank
    // page then).
    const int shows = traced("editor: show").size();
    menuPress(QStringLiteral("ctrl+alt+0"), [&] { return events().contains("analytics: statusMenuAction editor"); });
    EXPECT_TRUE(events().contains("analytics: statusMenuAction editor"));
    EXPECT_EQ(traced("editor: show").size(), shows + 1);
}

TEST_F(StatusMenuTest, DuplicateHotkeyIsRefusedQuietlyAndAKeyHeldElsewhereIsReported)
{
    makeMenu();
    TRSettingsManager& settings = *parts->settings;
    // "Capture screencast" shares Ctrl+Alt+0 with "Open Editor", which comes first and wins.
    settings.hotkeyCaptureScreencast()->setIsActive(true);
    // Another program holds Ctrl+Alt+6.
    TRGlobalHotkeyRegistrar otherProgram;
    ASSERT_TRUE(otherProgram.registerHotkey(22, TRHotkey::commandMask | TRHotkey::optionMask, [] {}));

    const auto refused = menu->registerHotKeys();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]->key(), "Capture Fullscreen");
    const QStringList messages = parts->desktop.texts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Capture Fullscreen (Ctrl+Alt+6)")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Capture screencast"));

    // The other keys work; the editor key runs the editor's action, not the recorder's.
    menuPress(QStringLiteral("ctrl+alt+0"), [&] { return events().contains("analytics: statusMenuAction editor"); });
    EXPECT_TRUE(events().contains("analytics: statusMenuAction editor"));
    EXPECT_FALSE(events().contains("analytics: statusMenuAction screencast"));
    EXPECT_TRUE(traced("recorder: ").isEmpty());
    menuPress(QStringLiteral("ctrl+alt+5"), [&] { return menu->croppedController() != nullptr; });
    EXPECT_NE(menu->croppedController(), nullptr);
}

TEST_F(StatusMenuTest, AMenuThatGoesLetsGoOfTheHotkeysWhoseActionsCallIt)
{
    makeMenu();
    ASSERT_TRUE(menu->registerHotKeys().empty());
    const auto area = parts->settings->hotkeyCroppedScreen();
    ASSERT_TRUE(area && area->isActive());
    TRGlobalHotkeyRegistrar otherProgram;
    // While the menu is there, its key is taken.
    EXPECT_FALSE(otherProgram.registerHotkey(area->code(), area->mask(), [] {}));

    parts->tracker->setDisplay(nullptr);
    view.reset();
    menu.reset();
    // The key is given back (the display may take a moment to hear it).
    EXPECT_TRUE(
        tavrilen::test::waitUntil([&] { return otherProgram.registerHotkey(area->code(), area->mask(), [] {}); }));
}

TEST_F(StatusMenuTest, TheCommandsOfPartsNotBuiltYetAreShownDisabled)
{
    // Nothing but capture exists.
    parts->roles = TRRoles{};
    makeMenu();
    menu->printHotkeys();
    parts->tracker->progressChanged();
    scheduler.advance(1ms);
    const QString service = showInTray();
    ASSERT_FALSE(service.isEmpty()) << "no tray item registered";

    QStringList enabled, disabled;
    for (const auto& entry : visibleEntries(service))
        if (!entry.separator)
            (entry.enabled ? enabled : disabled) << entry.label;
    EXPECT_EQ(enabled, (QStringList{"Capture Area", "Capture Fullscreen", "Tavrilen Storage", "Quit"}));
    EXPECT_EQ(disabled, (QStringList{"Record Video", "Open from Clipboard", "Open…", "Drop Zone…", "Preferences…",
                                     "About Tavrilen", "Contact Support"}));
    // A selection offers no recording while there is no recorder.
    EXPECT_FALSE(menu->croppedRespondsToVideo());

    // The commands do nothing either, from a hot key or a click that slipped through.
    QApplication::clipboard()->setImage(QImage(20, 20, QImage::Format_RGB32));
    menu->loadFromClipboard();
    menu->initCaptureVideo(nullptr);
    menu->openPreferences();
    menu->sendFeedback();
    menu->openFile();
    tavrilen::test::runEventsFor(150);
    EXPECT_TRUE(parts->trace.isEmpty()) << parts->trace.join(", ").toStdString();
    EXPECT_TRUE(parts->desktop.delivered.isEmpty());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QFileDialog*>(window) && window->isVisible()) << "an open panel was shown";
}

TEST_F(StatusMenuTest, TheClipboardsUploadTakesTheTemplateAndFallsBackToThePictureCopiedWithTheFile)
{
    TRSettingsManager& settings = *parts->settings;
    settings.advanced()->setOpenFromClipboard(false);
    QTemporaryDir dir;
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes");
    notes.close();
    makeMenu();
    struct Case {
        bool applyTemplate;
        QString expected;
    };
    for (const Case& c : {Case{false, "uploads: uploadFile notes.txt"},
                          Case{true, "uploads: uploadFile notes.txt as " + parts->titles->withItemName("title", "mime")}}) {
        SCOPED_TRACE(c.applyTemplate);
        settings.advanced()->setApplyTemplateToOpenedFiles(c.applyTemplate);
        // A browser's copy: the file and its picture.
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(notes.fileName())});
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::cyan);
        data->setImageData(picture);
        QApplication::clipboard()->setMimeData(data);
        parts->trace.clear();
        parts->fakes.uploads.fallback = {};
        menu->loadFromClipboard();
        scheduler.advance(1ms);
        EXPECT_EQ(parts->trace.filter("uploads:"), QStringList{c.expected});
        // Should the file give no item, the picture copied with it goes instead.
        ASSERT_TRUE(parts->fakes.uploads.fallback);
        const auto instead = parts->fakes.uploads.fallback();
        ASSERT_TRUE(instead);
        EXPECT_EQ(instead->bitmap().size(), QSize(20, 10));
    }
}

TEST_F(StatusMenuTest, TheClipboardCommandNeedsThePartItHandsTo)
{
    TRSettingsManager& settings = *parts->settings;
    QApplication::clipboard()->setImage(QImage(20, 20, QImage::Format_RGB32));
    struct Case {
        bool openMode;
        bool editor;
        bool uploads;
        bool enabled;
    };
    for (const Case c : {Case{true, true, false, true}, Case{true, false, true, false}, Case{false, false, true, true},
                         Case{false, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "open " << c.openMode << " editor " << c.editor << " uploads " << c.uploads);
        settings.advanced()->setOpenFromClipboard(c.openMode);
        parts->roles.editor = c.editor ? &parts->fakes.editor : nullptr;
        parts->roles.uploads = c.uploads ? &parts->fakes.uploads : nullptr;
        TRStatusMenu clipboardMenu(parts->menuEnvironment());
        clipboardMenu.checkClipboard();
        EXPECT_EQ(clipboardMenu.loadFromClipboardMenuItem()->isEnabled(), c.enabled);
        parts->trace.clear();
        clipboardMenu.loadFromClipboard();
        scheduler.advance(1ms);
        EXPECT_EQ(parts->trace.isEmpty(), !c.enabled) << parts->trace.join(", ").toStdString();
    }
}
