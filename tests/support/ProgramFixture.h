#pragma once

#include "support/KeyringControl.h"
#include "support/NotificationWatch.h"
#include "support/StubBrowserRuns.h"
#include "support/TavrilenProgram.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tavrilen::test {

// A test of the built program as a user meets it: a fresh home and keyring (settings written before the
// start go there), the test's desktop with a tray, and the program itself, wired as it is
// shipped (no part faked). Everything is watched from outside: tray menu, files, logs,
// clipboard, notifications. A program still running at the end is stopped. The suite defines TAVRILEN_BINARY.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program inherits the fresh home; a crash must not leave a core file behind.
        home = useFreshHome();
        // The desktop is shared by the cases of a run: a fresh home comes with a keyring that holds
        // nothing of the program's, whatever the cases before stored there.
        ASSERT_TRUE(forgetProgramsSecrets()) << "the program's items could not be removed from the keyring";
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (offerTray) {
            ASSERT_TRUE(tray.start()) << "no tray could be offered on the test's bus";
        }
        NotificationWatch::closeShown();
        ASSERT_TRUE(notices.start()) << "the notification daemon's calls cannot be watched (dbus-monitor)";
    }

    // Starts the program and waits for its tray item.
    void startInTray() { ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered"; }

    // The visible entries of the tray menu: their labels, and those that are disabled.
    QStringList menuLabels() const
    {
        QStringList labels;
        for (const TrayMenuEntry& entry : program.visibleMenu())
            labels << (entry.separator ? QStringLiteral("-") : entry.label);
        return labels;
    }
    QStringList disabledMenuLabels() const
    {
        QStringList labels;
        for (const TrayMenuEntry& entry : program.visibleMenu())
            if (!entry.separator && !entry.enabled)
                labels << entry.label;
        return labels;
    }

    // The tray menu entry with the label, as the panel reads it.
    TrayMenuEntry menuEntry(const QString& label) const
    {
        for (const TrayMenuEntry& entry : program.visibleMenu())
            if (entry.label == label)
                return entry;
        return {};
    }

    QString home;
    // Stopped after the program (members end in reverse order).
    StubBrowserRuns stubBrowsers;
    // Without the test's tray, the program's icon goes into the window manager's panel, the
    // way X panels take icons (XEmbed).
    bool offerTray = true;
    TestTrayHost tray;
    // What the program shows at the desktop's notification daemon.
    NotificationWatch notices;
    TavrilenProgram program{QStringLiteral(TAVRILEN_BINARY)};
};

} // namespace tavrilen::test
