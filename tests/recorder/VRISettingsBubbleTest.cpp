// The outline of the recorder's settings panel: rounded corners and the pointer to the button.
#include "recorder/VRISettingsBubble.h"

#include <gtest/gtest.h>

TEST(SettingsBubbleTest, ThePointerStandsCentredOnTheTopEdgeAndTheCornersAreRounded)
{
    const QSizeF size(220, 300);
    struct Case {
        VRISettingsBubble::Pointer pointer;
        QPointF at;
        bool inside;
    };
    const Case cases[] = {
        {VRISettingsBubble::TopPointer, {110, 2}, true}, // near the pointer's tip
        {VRISettingsBubble::TopPointer, {95, 5}, false}, // beside the pointer, above the body
        {VRISettingsBubble::TopPointer, {50, 12}, true}, // the body starts 10 down
        {VRISettingsBubble::TopPointer, {0.5, 10.5}, false}, // the rounded corner below the pointer's base
        {VRISettingsBubble::TopPointer, {219.5, 299.5}, false}, // a rounded bottom corner
        {VRISettingsBubble::TopPointer, {110, 298}, true},
        {VRISettingsBubble::NoPointer, {50, 2}, true}, // no pointer: the body reaches the top
        {VRISettingsBubble::NoPointer, {0.5, 0.5}, false},
        {VRISettingsBubble::BottomPointer, {110, 298}, true},
        {VRISettingsBubble::BottomPointer, {95, 295}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VRISettingsBubble::path(size, c.pointer).contains(c.at), c.inside)
            << int(c.pointer) << " at " << c.at.x() << "," << c.at.y();
    EXPECT_EQ(VRISettingsBubble::path(size, VRISettingsBubble::TopPointer).boundingRect(), QRectF(QPointF(0, 0), size));
}

TEST(SettingsBubbleTest, TheDarkAppearanceHasItsOwnFillStrokeAndText)
{
    const VRISettingsBubble::Colours dark = VRISettingsBubble::colours(true);
    const VRISettingsBubble::Colours light = VRISettingsBubble::colours(false);
    EXPECT_EQ(dark.fill, QColor(QStringLiteral("#292a30")));
    EXPECT_EQ(dark.text, QColor(QStringLiteral("#dfe0e0")));
    EXPECT_EQ(light.fill, QColor(Qt::white));
    EXPECT_EQ(light.text, QColor(Qt::black));
    EXPECT_EQ(light.stroke.red(), qRound(0.541 * 255));
    EXPECT_NE(dark.stroke, light.stroke);
}
