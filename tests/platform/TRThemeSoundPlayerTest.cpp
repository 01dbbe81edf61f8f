#include "platform/TRThemeSoundPlayer.h"

#include <gtest/gtest.h>

TEST(ThemeSoundPlayer, WithoutASoundDriverPlayingAnswersWhy)
{
    qputenv("CANBERRA_DRIVER", "none-here");
    TRThemeSoundPlayer player(QStringLiteral("Tavrilen"));
    // Again and again: a failed first sound leaves nothing behind that breaks the next.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(player.play(QStringLiteral("camera-shutter")).isEmpty());
    qunsetenv("CANBERRA_DRIVER");
}
