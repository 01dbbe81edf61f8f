#include "platform/TRGlobalHotkeyRegistrar.h"
#include "support/EventWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {
// Stored key codes and masks, as the settings keep them.
constexpr std::uint16_t keyF12 = 111;
constexpr std::uint16_t key5 = 23;
constexpr std::uint64_t command = 0x100000, option = 0x80000, shift = 0x20000;

void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start("xdotool", arguments);
    tool.waitForFinished(10000);
}

// Lets the registrar read what the X server sent: until the counter reaches the expected
// value, or for a short moment when nothing more should happen.
void settle(int ms = 150, const int* counter = nullptr, int expected = 0)
{
    if (counter)
        tavrilen::test::waitUntil([&] { return *counter >= expected; });
    else
        tavrilen::test::runEventsFor(ms);
}
} // namespace

TEST(GlobalHotkeys, FireOnceWhenTheCombinationIsReleasedAndStopWhenUnregistered)
{
    TRGlobalHotkeyRegistrar registrar;
    ASSERT_TRUE(registrar.hasDisplay());
    int fired = 0;
    ASSERT_TRUE(registrar.registerHotkey(keyF12, command | shift, [&] { ++fired; }));

    xdotool({"keydown", "ctrl+shift+F12"});
    settle();
    EXPECT_EQ(fired, 0); // not on press
    xdotool({"keyup", "ctrl+shift+F12"});
    settle(0, &fired, 1);
    EXPECT_EQ(fired, 1);

    xdotool({"key", "ctrl+F12"}); // other modifiers: not ours
    settle();
    EXPECT_EQ(fired, 1);

    registrar.unregisterHotkey(keyF12, command | shift);
    EXPECT_FALSE(registrar.isRegistered(keyF12, command | shift));
    xdotool({"key", "ctrl+shift+F12"});
    settle();
    EXPECT_EQ(fired, 1);
}

TEST(GlobalHotkeys, HeldKeyFiresOnlyOnItsFinalRelease)
{
    TRGlobalHotkeyRegistrar registrar;
    int fired = 0;
    ASSERT_TRUE(registrar.registerHotkey(key5, command | option, [&] { ++fired; }));
    // The headless desktop keeps its keys from repeating (a starved typist's keys would repeat);
    // a user's desktop repeats a held key, as here for this case.
    ASSERT_EQ(QProcess::execute("xset", {"r", "on", "r", "rate", "600", "25"}), 0);
    xdotool({"keydown", "ctrl+alt+5"});
    // Long enough for the server's auto-repeat (600 ms delay, then 25 per second).
    settle(1200);
    xdotool({"keyup", "ctrl+alt+5"});
    QProcess::execute("xset", {"r", "off"});
    settle(0, &fired, 1);
    settle();
    EXPECT_EQ(fired, 1);
}

TEST(GlobalHotkeys, LockKeysDoNotHideTheCombination)
{
    TRGlobalHotkeyRegistrar registrar;
    int fired = 0;
    ASSERT_TRUE(registrar.registerHotkey(key5, command | option, [&] { ++fired; }));
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "Caps_Lock"});
    settle();
    xdotool({"key", "ctrl+alt+5"});
    settle(0, &fired, 1);
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "Caps_Lock"});
    settle();
    EXPECT_EQ(fired, 1);
}

TEST(GlobalHotkeys, DuplicatesAndCombinationsHeldByOthersAreRefused)
{
    TRGlobalHotkeyRegistrar registrar;
    int first = 0, second = 0;
    ASSERT_TRUE(registrar.registerHotkey(keyF12, command, [&] { ++first; }));
    EXPECT_FALSE(registrar.registerHotkey(keyF12, command, [&] { ++second; }));
    xdotool({"key", "ctrl+F12"});
    settle(0, &first, 1);
    EXPECT_EQ(first, 1); // the earlier registration keeps its task
    EXPECT_EQ(second, 0);

    // Another program grabs ctrl+shift+5 first: our registration fails and leaves nothing behind.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, '5');
    ASSERT_NE(codes, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    ASSERT_EQ(xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                                            codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);
    EXPECT_FALSE(registrar.registerHotkey(key5, command | shift, [] {}));
    EXPECT_FALSE(registrar.isRegistered(key5, command | shift));
    free(codes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(other);

    // Once the other program has let go, the combination can be had.
    settle();
    EXPECT_TRUE(registrar.registerHotkey(key5, command | shift, [] {}));
}

TEST(GlobalHotkeys, UnknownKeysAndMissingDisplaysAreRefused)
{
    TRGlobalHotkeyRegistrar registrar;
    EXPECT_FALSE(registrar.registerHotkey(10, command, [] {})); // code 10 names no key here
    TRGlobalHotkeyRegistrar nowhere(":9999");
    EXPECT_FALSE(nowhere.hasDisplay());
    EXPECT_FALSE(nowhere.registerHotkey(keyF12, command, [] {}));
}
