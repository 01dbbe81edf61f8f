// The Hot keys pane on the desktop, with the desktop's real hot-key grabs: a click on a row's
// button records the next key pressed (xdotool) while every grab is let go; duplicates, Escape,
// a key without a modifier, deleting, the clipboard mode, and the pane hiding mid-recording.
#include "UserInput.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "preferences/TRHotkeyChangeButton.h"
#include "preferences/TRHotkeyDeleteButton.h"
#include "preferences/TRSettingsHotkeysView.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRHotkeyManager.h"
#include "support/EventWaits.h"
#include "support/FakeKeychain.h"

#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tavrilen::test::runEventsFor;
namespace input = tavrilen::test::input;

constexpr std::uint64_t ctrl = TRHotkey::commandMask;
constexpr std::uint64_t alt = TRHotkey::optionMask;
constexpr std::uint64_t shift = TRHotkey::shiftMask;

struct HotkeysPaneTest : ::testing::Test {
    QTemporaryDir dir;
    TRNotificationCenter center;
    TRSystemScheduler clock;
    TRLogManager log{dir.path() + "/state", clock};
    tavrilen::test::FakeKeychain keychain;
    TRSettingsManager settings{TRSettingsManager::Environment{dir.path() + "/settings", &center, &log, nullptr, {}, {},
                                                              {}, &keychain, QString(), nullptr, nullptr}};
    TRGlobalHotkeyRegistrar registrar;
    TRHotkeyManager manager{registrar, [this] { return settings.allHotkeys(); }};
    int changes = 0;
    int prints = 0;
    QList<QVariantMap> clipboardPosts;
    std::unique_ptr<TRSettingsHotkeysView> pane;

    void SetUp() override
    {
        ASSERT_TRUE(registrar.hasDisplay());
        center.addObserver(TRNotificationName::changeClipboardFunc, &registrar,
                           [this](const QString&, const QObject*, const QVariantMap& info) { clipboardPosts << info; });
        manager.turnOn();
        pane = std::make_unique<TRSettingsHotkeysView>(
            TRSettingsHotkeysView::Environment{settings, [this] { manager.turnOn(); }, [this] { manager.turnOff(); },
                                               [this](const TRHotkey& h) { manager.turnOffHotkey(h); },
                                               [this] { ++prints; }, [this] { ++changes; }, &center, false,
                                               [this](const TRHotkey& h) {
                                                   return registrar.isRegistered(h.code(), h.mask());
                                               },
                                               {}, {}},
            QSize(532, 372));
        pane->show();
        ASSERT_TRUE(input::exposed(*pane));
        runEventsFor(50);
    }
    void TearDown() override
    {
        pane.reset();
        manager.turnOff();
    }
    std::shared_ptr<TRHotkey> hotkey(const QString& key) const
    {
        for (const auto& h : settings.allHotkeys())
            if (h->key() == key)
                return h;
        return nullptr;
    }
    void clickChange(const QString& key)
    {
        ASSERT_NE(pane->buttonForKey(key), nullptr) << key.toStdString();
        ASSERT_TRUE(input::click(*pane->buttonForKey(key)));
    }
    bool grabbed(std::uint16_t code, std::uint64_t mask) const { return registrar.isRegistered(code, mask); }
};

TEST_F(HotkeysPaneTest, TheRowsReadFromTheTopAndShowTheirCombinations)
{
    EXPECT_EQ(pane->height(), 520);
    QList<int> tops;
    for (const QString& key : TRSettingsHotkeysView::rowKeysFromTop())
        tops << pane->buttonForKey(key)->y();
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << tops.first() << " … " << tops.last();
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Ctrl+Alt+5");
    EXPECT_EQ(pane->titleForKey("Capture Fullscreen"), "Ctrl+Alt+6");
    EXPECT_EQ(pane->titleForKey("Capture screencast"), "Not set");
    EXPECT_TRUE(grabbed(23, ctrl | alt));
}

TEST_F(HotkeysPaneTest, ARecordedCombinationIsStoredGrabbedAndTheOldOneLetGo)
{
    clickChange("Capture Area");
    EXPECT_TRUE(pane->isRecording());
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Type shortcut");
    // Every grab is let go while the row records.
    EXPECT_FALSE(grabbed(23, ctrl | alt));
    EXPECT_FALSE(grabbed(22, ctrl | alt));

    ASSERT_TRUE(input::key("ctrl+shift+7"));
    EXPECT_FALSE(pane->isRecording());
    const auto area = hotkey("Capture Area");
    EXPECT_EQ(area->code(), 26);
    EXPECT_EQ(area->mask(), ctrl | shift);
    EXPECT_EQ(area->characters(), "7");
    EXPECT_TRUE(area->isActive());
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Ctrl+Shift+7");
    EXPECT_TRUE(grabbed(26, ctrl | shift));
    EXPECT_FALSE(grabbed(23, ctrl | alt));
    EXPECT_TRUE(grabbed(22, ctrl | alt));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(prints, 1);
    // Stored as the settings file keeps it.
    const QJsonObject stored = area->toJSONObject()->toObject();
    EXPECT_EQ(stored.value("Code").toInt(), 26);
    EXPECT_EQ(stored.value("Mask").toInteger(), qint64(ctrl | shift));
}

TEST_F(HotkeysPaneTest, AnotherActiveKeysCombinationIsIgnoredAndEscapeRestoresEverything)
{
    clickChange("Capture Area");
    ASSERT_TRUE(input::key("ctrl+alt+6")); // Capture Fullscreen's
    EXPECT_TRUE(pane->isRecording());
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Type shortcut");
    EXPECT_EQ(hotkey("Capture Area")->code(), 23);
    EXPECT_FALSE(grabbed(22, ctrl | alt));
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(input::key("Escape"));
    EXPECT_FALSE(pane->isRecording());
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Ctrl+Alt+5");
    EXPECT_TRUE(grabbed(22, ctrl | alt));
    EXPECT_TRUE(grabbed(23, ctrl | alt));
    EXPECT_EQ(changes, 0);
}

TEST_F(HotkeysPaneTest, KeysWithAndWithoutModifiers)
{
    const struct {
        const char* keys;
        bool stored;
        std::uint16_t code;
        std::uint64_t mask;
    } cases[] = {
        {"ctrl+alt+5", true, 23, ctrl | alt},    // the row's own combination
        {"a", false, 23, ctrl | alt},            // no modifier: unchanged
        {"F5", true, 96, 0x800000},              // a function key alone, with its flag
        {"ctrl+alt+9", true, 25, ctrl | alt},    // an inactive key's stored combination
    };
    hotkey("Capture Fullscreen Delayed")->setIsActive(false); // stored as ctrl+alt+9, inactive
    for (const auto& c : cases) {
        const int before = changes;
        clickChange("Capture Area");
        ASSERT_TRUE(input::key(c.keys));
        EXPECT_FALSE(pane->isRecording()) << c.keys;
        EXPECT_EQ(changes, before + (c.stored ? 1 : 0)) << c.keys;
        EXPECT_EQ(hotkey("Capture Area")->code(), c.code) << c.keys;
        EXPECT_EQ(hotkey("Capture Area")->mask(), c.mask) << c.keys;
    }
}

TEST_F(HotkeysPaneTest, DeletingClearsTheRecordersKeyWholeAndAnotherOnlyInactive)
{
    const auto stop = hotkey("Stop");
    stop->setCode(1);
    stop->setMask(ctrl | alt);
    stop->setCharacters("s");
    stop->setIsActive(true);
    ASSERT_TRUE(input::click(*pane->deleteButtonForKey("Stop")));
    EXPECT_FALSE(stop->isActive());
    EXPECT_EQ(stop->mask(), 0u);
    EXPECT_EQ(stop->characters(), "");

    // A delete while another row records ends the recording first (grabs back), then deletes.
    clickChange("Capture Fullscreen");
    ASSERT_TRUE(input::click(*pane->deleteButtonForKey("Capture Area")));
    EXPECT_FALSE(pane->isRecording());
    EXPECT_EQ(pane->titleForKey("Capture Fullscreen"), "Ctrl+Alt+6");
    EXPECT_TRUE(grabbed(22, ctrl | alt));
    const auto area = hotkey("Capture Area");
    EXPECT_FALSE(area->isActive());
    EXPECT_EQ(area->code(), 23);
    EXPECT_EQ(area->mask(), ctrl | alt);
    EXPECT_FALSE(grabbed(23, ctrl | alt));
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Not set");
    EXPECT_EQ(area->toJSONObject()->toObject(), (QJsonObject{{"Active", false}}));
    EXPECT_EQ(changes, 2);
}

TEST_F(HotkeysPaneTest, ACombinationAnotherProgramHoldsIsMarkedTakenUntilItIsHad)
{
    // Another program (its own connection to the display) holds Ctrl+Alt+8, which the settings
    // give Capture Area: its key presses never reach this program.
    auto other = std::make_unique<TRGlobalHotkeyRegistrar>();
    ASSERT_TRUE(other->registerHotkey(28, ctrl | alt, [] { }));
    manager.turnOff();
    hotkey("Capture Area")->setCode(28);
    manager.turnOn();
    EXPECT_FALSE(grabbed(28, ctrl | alt));
    pane->restore();
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Ctrl+Alt+8 (taken)");
    EXPECT_EQ(pane->titleForKey("Capture Fullscreen"), "Ctrl+Alt+6");

    // Once the other program let go, a recording ended with Escape takes it.
    other.reset();
    clickChange("Capture Area");
    ASSERT_TRUE(input::key("Escape"));
    EXPECT_TRUE(grabbed(28, ctrl | alt));
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Ctrl+Alt+8");
}

TEST_F(HotkeysPaneTest, SwitchingRowsKeepsTheGrabsOffAndHidingEndsTheRecording)
{
    clickChange("Capture Area");
    clickChange("Capture Fullscreen");
    EXPECT_EQ(pane->titleForKey("Capture Area"), "Ctrl+Alt+5");
    EXPECT_EQ(pane->titleForKey("Capture Fullscreen"), "Type shortcut");
    EXPECT_FALSE(grabbed(23, ctrl | alt));
    // The same button again cancels.
    clickChange("Capture Fullscreen");
    EXPECT_FALSE(pane->isRecording());
    EXPECT_TRUE(grabbed(23, ctrl | alt));

    clickChange("Capture Area");
    pane->hide();
    runEventsFor(100);
    EXPECT_FALSE(pane->isRecording());
    EXPECT_TRUE(grabbed(23, ctrl | alt));
    EXPECT_TRUE(grabbed(22, ctrl | alt));
}

TEST_F(HotkeysPaneTest, TheClipboardModeIsStoredAndAnnounced)
{
    settings.advanced()->setOpenFromClipboard(true);
    pane->restore();
    auto* mode = pane->findChild<QComboBox*>("clipboardMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentIndex(), 0);
    ASSERT_TRUE(input::click(*mode));
    ASSERT_TRUE(input::key("Down"));
    ASSERT_TRUE(input::key("Return"));
    EXPECT_FALSE(settings.advanced()->openFromClipboard());
    ASSERT_EQ(clipboardPosts.size(), 1);
    EXPECT_EQ(clipboardPosts[0].value("value").toInt(), 0);
    EXPECT_EQ(changes, 1);
    pane->restore();
    EXPECT_EQ(mode->currentIndex(), 1);
}

} // namespace

TEST_F(HotkeysPaneTest, WhereTheDesktopKeepsTheHotKeysThePaneSaysHowAboveTheRows)
{
    const QString note = QStringLiteral("Bind a shortcut in the desktop's keyboard settings to the command\n"
                                        "tavrilen --action \"Capture Area\"");
    TRSettingsHotkeysView noted(
        TRSettingsHotkeysView::Environment{settings, [] {}, [] {}, [](const TRHotkey&) {}, [] {}, [] {}, &center,
                                           false, [](const TRHotkey&) { return true; }, note, {}},
        QSize(532, 372));
    noted.show();
    ASSERT_TRUE(input::exposed(noted));
    auto* label = noted.findChild<QLabel*>(QStringLiteral("desktopShortcutsNote"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), note);
    EXPECT_TRUE(label->isVisible());
    // The rows keep their order below it, none under the note.
    EXPECT_GT(noted.height(), pane->height());
    EXPECT_GE(noted.buttonForKey("Capture Area")->y(), label->geometry().bottom());
    EXPECT_EQ(noted.buttonForKey("Capture Area")->y() - pane->buttonForKey("Capture Area")->y(),
              noted.height() - pane->height());
    // Without a note, none.
    EXPECT_FALSE(pane->findChild<QLabel*>(QStringLiteral("desktopShortcutsNote")));
    EXPECT_FALSE(noted.findChild<QPushButton*>(QStringLiteral("allowScreenshots")));

    // Where the desktop asks before the program may take screenshots, the pane asks it again.
    int asked = 0;
    TRSettingsHotkeysView asking(
        TRSettingsHotkeysView::Environment{settings, [] {}, [] {}, [](const TRHotkey&) {}, [] {}, [] {}, &center,
                                           false, [](const TRHotkey&) { return true; }, note, [&] { ++asked; }},
        QSize(532, 372));
    asking.show();
    ASSERT_TRUE(input::exposed(asking));
    auto* allow = asking.findChild<QPushButton*>(QStringLiteral("allowScreenshots"));
    ASSERT_TRUE(allow);
    EXPECT_FALSE(allow->geometry().intersects(asking.findChild<QLabel*>("desktopShortcutsNote")->geometry()));
    ASSERT_TRUE(input::click(*allow));
    EXPECT_EQ(asked, 1);
}
