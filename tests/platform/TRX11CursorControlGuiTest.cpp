#include "platform/TRX11Connection.h"
#include "platform/TRX11CursorControl.h"

#include <gtest/gtest.h>

// Hides nest; extra shows are ignored, so a stray show never undoes someone else's hide.
TEST(X11CursorControl, HidesNestAndExtraShowsAreIgnored)
{
    TRX11Connection x;
    TRX11CursorControl control(x);
    EXPECT_FALSE(control.isHidden());
    control.hideCursor();
    control.hideCursor();
    EXPECT_TRUE(control.isHidden());
    control.showCursor();
    EXPECT_TRUE(control.isHidden());
    control.showCursor();
    EXPECT_FALSE(control.isHidden());
    control.showCursor();
    EXPECT_FALSE(control.isHidden());
    control.hideCursor();
    EXPECT_TRUE(control.isHidden());
}
