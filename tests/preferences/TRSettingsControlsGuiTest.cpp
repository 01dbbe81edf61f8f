// The small self-drawn controls the preferences panes and service pages are built from, checked
// on screen: what they draw, where text sits, and how they answer the user's pointer and keys.
#include "UserInput.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRBGImage.h"
#include "preferences/TRFunnyView.h"
#include "preferences/TRGradientButton.h"
#include "preferences/TRHorizontalLine.h"
#include "preferences/TRHorstackedTextField.h"
#include "preferences/TROverView.h"
#include "preferences/TRTextFieldPadding.h"
#include "support/EventWaits.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using tavrilen::test::runEventsFor;
namespace input = tavrilen::test::input;

// A white window the controls sit in, shown on the test desktop.
struct ControlsTest : ::testing::Test {
    // Parent of the controls in most tests. Controls made with new are deleted together with it; a
    // label on a test's stack goes first and takes itself out of the window's children.
    std::unique_ptr<QWidget> window;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        // Filling the background with white gives the pixel checks a known base: where no control
        // draws, the grey value is 0xff.
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Qt::white);
        window->setPalette(palette);
        window->resize(420, 300);
        window->show();
        // Clicks and keys need a window that is really on screen, so no test starts before it is
        // exposed.
        ASSERT_TRUE(input::exposed(*window));
    }
    // Lets pending events run for 50 ms, then renders the widget with its children. Pixel
    // positions count from the widget's own top left corner and match its coordinates at scale 1.
    // RGB32 has no transparency, so a pixel can be compared directly with qRgb().
    QImage shot(QWidget& widget) const
    {
        runEventsFor(50);
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// For a pixel with equal red, green and blue this gives that same value, so 0xd1 in each channel
// stays 0xd1; 0 is black and 0xff white.
int grey(QRgb pixel)
{
    return qGray(pixel);
}

TEST_F(ControlsTest, ACentredLabelKeepsItsCentreWhenItsTextChangesWidthALeftOneItsOrigin)
{
    // A centred label must move left by half of what it gains: 40 wider moves it by -20, 40
    // narrower by 20. A left aligned one keeps its x.
    const struct {
        Qt::Alignment alignment;
        int widthChange; // fitted width minus the old one
        int expectedMove;
    } cases[] = {
        {Qt::AlignHCenter, 40, -20}, {Qt::AlignHCenter, -40, 20}, {Qt::AlignHCenter, 2, -1},
        {Qt::AlignLeft, 40, 0},      {Qt::AlignLeft, -40, 0},
    };
    for (const auto& c : cases) {
        TRLabel label(QStringLiteral("Some text that is longer than before"), window.get());
        label.setAlignment(c.alignment | Qt::AlignVCenter);
        const int fitted = label.sizeHint().width();
        // Starts off by widthChange so that sizeToFit() has exactly that much to correct. With 40,
        // the centre is at 100 + (fitted - 40) / 2 = 80 + fitted / 2, so the fitted label must
        // start at 80.
        label.setGeometry(100, 20, fitted - c.widthChange, label.sizeHint().height());
        label.sizeToFit();
        EXPECT_EQ(label.width(), fitted);
        EXPECT_EQ(label.x(), 100 + c.expectedMove) << "alignment " << int(c.alignment) << " change " << c.widthChange;
    }
}

TEST_F(ControlsTest, ALabelShowsTheHandAndTakesClicksOnlyWithAClickAction)
{
    TRLabel label(QStringLiteral("Sign Out"), window.get());
    label.setGeometry(20, 20, 120, 24);
    label.show();
    // A widget without a cursor of its own reports its parent's from cursor(), so the attribute is
    // what tells whether the label set one.
    EXPECT_FALSE(label.testAttribute(Qt::WA_SetCursor));
    ASSERT_TRUE(input::click(label));

    int clicks = 0;
    label.setOnClick([&clicks] { ++clicks; });
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    ASSERT_TRUE(input::click(label));
    EXPECT_EQ(clicks, 1);

    // An empty function takes the action away again: the hand goes, and the next click must leave
    // the count at 1.
    label.setOnClick({});
    EXPECT_FALSE(label.testAttribute(Qt::WA_SetCursor));
    ASSERT_TRUE(input::click(label));
    EXPECT_EQ(clicks, 1);
}

TEST(TextFieldPadding, TheTextFrameIsCentredOrInsetByThePadding)
{
    // The padding's width is taken off both sides: 200 - 2 * 3 = 194. A padding height other than
    // 0 is used as it is, 38 - 2 * 5 = 28; with 0 the inset comes from the text height. For text
    // 40 high that is floor((38 - 40) * 0.5 - 2) = -3, so the frame starts 3 above and is 38 + 6 =
    // 44 high.
    const struct {
        QSizeF padding;
        qreal textHeight;
        QRectF expected;
    } cases[] = {
        // floor((38 - 17) * 0.5 - 2) = 8 at the top and bottom: 22 high.
        {{0, 0}, 17, QRectF(0, 8, 200, 22)},
        {{3, 0}, 17, QRectF(3, 8, 194, 22)},
        {{3, 5}, 17, QRectF(3, 5, 194, 28)},
        // A font taller than the frame allows: the frame grows rather than inverts the sign.
        {{0, 0}, 40, QRectF(0, -3, 200, 44)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRTextFieldPadding::adjustedFrameToVerticallyCenterText(QRectF(0, 0, 200, 38), c.padding,
                                                                          c.textHeight),
                  c.expected)
            << c.padding.width() << "," << c.padding.height() << " text " << c.textHeight;
}

TEST_F(ControlsTest, TheTwoFactoriesMakeAPlainAndASecureFieldWithTheSamePadding)
{
    TRHorstackedTextField* plain = TRHorstackedTextField::textFieldWithFrame(QRect(12, 20, 300, 38), window.get());
    TRHorstackedTextField* secure
        = TRHorstackedTextField::secureTextFieldWithFrame(QRect(12, 58, 300, 37), window.get());
    EXPECT_FALSE(plain->isSecure());
    EXPECT_TRUE(secure->isSecure());
    for (TRHorstackedTextField* field : {plain, secure}) {
        EXPECT_EQ(field->padding(), QSizeF(3, 0));
        EXPECT_FALSE(field->hasFrame());
        EXPECT_EQ(field->font().pixelSize(), 14);
        // The text sits where the padding puts it: 3 from the sides, centred up and down.
        const QFontMetricsF metrics(field->font());
        // Worked out from the real font, since its metrics differ between machines. With a text
        // height of 17, both the 38 and the 37 high field get 8: floor(8.5) and floor(8).
        const int dy = int(std::floor((field->height() - (metrics.ascent() + metrics.descent())) * 0.5 - 2));
        EXPECT_EQ(field->textMargins(), QMargins(3, dy, 3, dy));
    }
    plain->show();
    secure->show();
    secure->setFocus();
    ASSERT_TRUE(input::click(*secure));
    ASSERT_TRUE(input::type(QStringLiteral("hunter2")));
    EXPECT_EQ(secure->text(), "hunter2");
    // text() returns what was typed, while displayText() returns what the field shows, which must
    // not be the password.
    EXPECT_NE(secure->displayText(), "hunter2");
}

TEST_F(ControlsTest, StackedFieldsDrawTheHalvesOfOneBox)
{
    // Position 1 stretches the box 3 beyond the bottom, 2 stretches it 3 beyond the top, and 3
    // does both: 38 + 3 + 3 = 44. What lies outside the widget is clipped, so that edge is not
    // seen and the field looks open there.
    const struct {
        int position;
        QRectF box; // for a 300 by 38 field
    } cases[] = {
        {0, QRectF(0, 0, 300, 38)},
        {1, QRectF(0, 0, 300, 41)},
        {2, QRectF(0, -3, 300, 41)},
        {3, QRectF(0, -3, 300, 44)},
    };
    for (const auto& c : cases) {
        TRHorstackedTextField field;
        field.resize(300, 38);
        field.setPosition(c.position);
        EXPECT_EQ(field.boxRect(), c.box) << c.position;
    }

    // On screen: a single box has a grey lower edge; an upper half has none there, and the lower
    // half below it draws the thin separator along its top.
    TRHorstackedTextField* single = TRHorstackedTextField::textFieldWithFrame(QRect(12, 200, 300, 38), window.get());
    // The upper field covers rows 20 to 57 and the lower one starts at row 58, so the two touch
    // without a gap.
    TRHorstackedTextField* upper = TRHorstackedTextField::textFieldWithFrame(QRect(12, 20, 300, 38), window.get());
    TRHorstackedTextField* lower = TRHorstackedTextField::secureTextFieldWithFrame(QRect(12, 58, 300, 37), window.get());
    upper->setPosition(TRHorstackedTextField::Upper);
    lower->setPosition(TRHorstackedTextField::Lower);
    for (QWidget* w : {static_cast<QWidget*>(single), static_cast<QWidget*>(upper), static_cast<QWidget*>(lower)})
        w->show();
    const QImage image = shot(*window);
    // Column 162 is the middle of a field (12 + 150) and 37 its last row. Below 0xd0 counts as a
    // border, above 0xf8 as bare white, and the light separator must fall between the two.
    EXPECT_LT(grey(image.pixel(162, 200 + 37)), 0xd0) << "a single box closes at the bottom";
    EXPECT_GT(grey(image.pixel(162, 20 + 37)), 0xf8) << "an upper half stays open at the bottom";
    EXPECT_LT(grey(image.pixel(162, 20)), 0xd0) << "an upper half closes at the top";
    EXPECT_LT(grey(image.pixel(162, 58)), 0xf8) << "the separator of the lower half";
    EXPECT_GT(grey(image.pixel(162, 58)), 0xd0) << "the separator is light";
}

TEST_F(ControlsTest, AToggleButtonFollowsItsStateAPushButtonIsOnOnlyWhileHeld)
{
    auto* toggle = new TRGradientButton(window.get());
    // With this tag a click flips the state and it stays; the push button further down has no tag,
    // and its state lasts as long as the press.
    toggle->setTag(TRGradientButton::toggleTag);
    toggle->setText(QStringLiteral("Bold"));
    toggle->setOuterBorderColor(QColor(0xaa, 0xaa, 0xaa));
    toggle->setInnerBorderColor(QColor(0xcc, 0xcc, 0xcc));
    toggle->setGeometry(20, 20, 100, 30);
    toggle->show();

    ASSERT_TRUE(input::click(*toggle));
    EXPECT_EQ(toggle->state(), 1);
    TRGradientButton::Look look = toggle->look();
    EXPECT_EQ(look.startColor, QColor(0x37, 0x37, 0x37));
    EXPECT_EQ(look.endColor, QColor(0x89, 0x89, 0x89));
    EXPECT_EQ(look.titleColor, QColor(Qt::white));
    // The lighter border colours set above give way to one dark colour for both borders while the
    // button is on.
    EXPECT_EQ(look.outerBorder, QColor(0x5b, 0x5b, 0x5b));
    EXPECT_EQ(look.innerBorder, QColor(0x5b, 0x5b, 0x5b));
    const QImage on = shot(*toggle);
    // Rows 4 and 26 of the 30 lie just inside the top and bottom, and column 5 near the left edge,
    // so the fill is sampled rather than the border.
    EXPECT_LT(grey(on.pixel(5, 4)), 0x60) << "dark near the top when on";
    EXPECT_GT(grey(on.pixel(5, 26)), grey(on.pixel(5, 4))) << "lighter towards the bottom";

    // While the button is held as pressed by its owner a click changes nothing.
    toggle->setIsButtonPressed(true);
    ASSERT_TRUE(input::click(*toggle));
    EXPECT_EQ(toggle->state(), 1);
    // Must be cleared before the next click, which would otherwise leave the state at 1 like the
    // one before.
    toggle->setIsButtonPressed(false);
    ASSERT_TRUE(input::click(*toggle));
    EXPECT_EQ(toggle->state(), 0);
    EXPECT_EQ(toggle->look().startColor, QColor(0xff, 0xff, 0xff));
    EXPECT_EQ(toggle->look().titleColor, QColor(Qt::black));

    auto* push = new TRGradientButton(window.get());
    push->setText(QStringLiteral("Apply"));
    push->setTextColor(QColor(0x20, 0x40, 0x90));
    push->setGeometry(20, 80, 100, 30);
    push->show();
    int clicked = 0;
    QObject::connect(push, &QAbstractButton::clicked, [&clicked] { ++clicked; });
    // Press and release are separate steps so that the held look can be read in between; the
    // release also keeps the button from staying down for what follows.
    ASSERT_TRUE(input::press(*push));
    EXPECT_EQ(push->state(), 1);
    EXPECT_EQ(push->look().startColor, QColor(0xe6, 0xe6, 0xe6)) << "upside down while held";
    EXPECT_EQ(push->look().endColor, QColor(0xff, 0xff, 0xff));
    ASSERT_TRUE(input::release());
    EXPECT_EQ(push->state(), 0);
    // The signal belongs to the completed click, so the press and the release together give one,
    // not two.
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(push->look().startColor, QColor(0xff, 0xff, 0xff));
    EXPECT_EQ(push->look().titleColor, QColor(0x20, 0x40, 0x90));
}

TEST_F(ControlsTest, AGradientButtonWithoutBorderColoursDrawsNoBorder)
{
    auto* button = new TRGradientButton(window.get());
    button->setGeometry(20, 20, 100, 30);
    // With both ends of the gradient white, the fill cannot darken the top row, so a darker pixel
    // there comes from a border.
    button->setTopColor(Qt::white);
    button->setBottomColor(Qt::white);
    button->show();
    // The border colours are optional values; an empty one means that no border is drawn.
    EXPECT_FALSE(button->look().outerBorder);
    EXPECT_FALSE(button->look().innerBorder);
    const QImage plain = shot(*button);
    EXPECT_EQ(grey(plain.pixel(50, 0)), 0xff);
    button->setOuterBorderColor(QColor(0x40, 0x40, 0x40));
    const QImage bordered = shot(*button);
    EXPECT_LT(grey(bordered.pixel(50, 0)), 0xc0);
}

TEST_F(ControlsTest, TheLineTheVeilTheBoxAndTheEmptyImageDrawWhatTheyShould)
{
    auto* line = new TRHorizontalLine(window.get());
    line->setGeometry(10, 10, 200, 2);
    auto* veil = new TROverView(window.get());
    veil->setBackColor(QColor(0, 0, 0, 128));
    veil->setGeometry(10, 30, 50, 50);
    auto* box = new TRFunnyView(window.get());
    box->setGeometry(100, 30, 50, 50);
    auto* image = new TRBGImage(window.get());
    // Were the view to draw its pixmap, black would stand out against the white window.
    QPixmap black(40, 40);
    black.fill(Qt::black);
    image->setPixmap(black);
    image->setGeometry(200, 30, 40, 40);
    // Children added to a window that is already visible stay hidden until they are shown
    // themselves.
    for (QWidget* w : window->findChildren<QWidget*>())
        w->show();
    const QImage s = shot(*window);
    EXPECT_EQ(s.pixel(100, 10), qRgb(0xd1, 0xd1, 0xd1)) << "upper half of the line";
    EXPECT_EQ(s.pixel(100, 11), qRgb(0xff, 0xff, 0xff)) << "lower half of the line";
    // The veil covers 10 to 59 across and 30 to 79 down, so this is its middle. Black at alpha 128
    // over 0xff leaves about 255 - 128 = 127, or 0x7f, well inside the bounds.
    const int veiled = grey(s.pixel(35, 55));
    EXPECT_GT(veiled, 0x60);
    EXPECT_LT(veiled, 0x90) << "half-black over white";
    // Three translucent fills: the rim is greyer than the core.
    EXPECT_LT(grey(s.pixel(100, 55)), grey(s.pixel(125, 55)));
    // The core must be tinted too, not left as bare window.
    EXPECT_LT(grey(s.pixel(125, 55)), 0xff);
    EXPECT_EQ(s.pixel(220, 50), qRgb(0xff, 0xff, 0xff)) << "the image view stays empty";
}

} // namespace
