#include "platform/TRGlobalHotkeyRegistrar.h"
#include "settings/TRHotkey.h"
#include "shell/TRHotkeyManager.h"
#include "support/EventWaits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
constexpr std::uint16_t key0 = 29, key5 = 23;
constexpr std::uint64_t commandOption = TRHotkey::commandMask | TRHotkey::optionMask;

// Presses the keys and waits until the counter reaches the expected value, or a short moment
// when nothing should happen.
void press(const QString& combination, const int* counter = nullptr, int expected = 0)
{
    QProcess::execute("xdotool", {"key", combination});
    if (counter)
        tavrilen::test::waitUntil([&] { return *counter >= expected; });
    else
        tavrilen::test::runEventsFor(150);
}

std::shared_ptr<TRHotkey> record(const char* key, std::uint16_t code, bool active, int* counter)
{
    auto hotkey = std::make_shared<TRHotkey>(key, code, "0", commandOption);
    hotkey->setIsActive(active);
    hotkey->setAction([counter] { ++*counter; });
    return hotkey;
}
} // namespace

TEST(HotkeyManager, FirstRecordWinsAndInactiveOrRecorderKeysStayOff)
{
    TRGlobalHotkeyRegistrar registrar;
    int editor = 0, screencast = 0, recordPause = 0;
    TRHotkeyManager::HotkeyList list{record("Open Editor", key0, true, &editor),
                                     record("Capture screencast", key0, false, &screencast),
                                     record("Record/Pause", key5, true, &recordPause)};
    TRHotkeyManager manager(registrar, [&] { return list; });

    EXPECT_TRUE(manager.turnOn().empty());
    press("ctrl+alt+0", &editor, 1);
    press("ctrl+alt+5");
    EXPECT_EQ(editor, 1);
    EXPECT_EQ(screencast, 0);
    EXPECT_EQ(recordPause, 0);

    // Both active on one combination: the earlier record keeps it, the later is reported.
    manager.turnOff();
    list[1]->setIsActive(true);
    const auto refused = manager.turnOn();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front()->key(), "Capture screencast");
    press("ctrl+alt+0", &editor, 2);
    EXPECT_EQ(editor, 2);
    EXPECT_EQ(screencast, 0);
}

TEST(HotkeyManager, TurnOffAlsoRemovesTheRecordersOwnRegistrations)
{
    TRGlobalHotkeyRegistrar registrar;
    int recordPause = 0;
    TRHotkeyManager::HotkeyList list{record("Record/Pause", key5, true, &recordPause)};
    TRHotkeyManager manager(registrar, [&] { return list; });
    ASSERT_TRUE(manager.turnOnHotkey(*list[0])); // the recorder registers it while recording
    press("ctrl+alt+5", &recordPause, 1);
    EXPECT_EQ(recordPause, 1);
    manager.turnOff();
    EXPECT_FALSE(registrar.isRegistered(key5, commandOption));
    press("ctrl+alt+5");
    EXPECT_EQ(recordPause, 1);
}

TEST(HotkeyManager, ARegistrationAnewHoldsTheRecordersKeysOnlyWhileTheRecorderHoldsThem)
{
    TRGlobalHotkeyRegistrar registrar;
    int recordPause = 0;
    TRHotkeyManager::HotkeyList list{record("Record/Pause", key5, true, &recordPause)};
    TRHotkeyManager manager(registrar, [&] { return list; });
    ASSERT_TRUE(manager.turnOnHotkey(*list[0])); // the frame is shown
    // The hot keys are registered anew (the settings file was read again, or the desktop's
    // shortcuts came): the frame's key goes on working.
    manager.turnOff();
    manager.turnOn();
    press("ctrl+alt+5", &recordPause, 1);
    EXPECT_EQ(recordPause, 1);
    // Once the recorder gave it up, a registration anew leaves it off.
    manager.turnOffHotkey(*list[0]);
    manager.turnOff();
    manager.turnOn();
    EXPECT_FALSE(registrar.isRegistered(key5, commandOption));
    press("ctrl+alt+5");
    EXPECT_EQ(recordPause, 1);
}
