// The editor's buttons under the desktop's real pointer: the states they pass through, the
// delegate hearing the pointer, the cached pictures they show, and their three-slice
// backgrounds at pixel ratios 1 and 2.
#include "ControlHost.h"
#include "Pointer.h"
#include "support/EventWaits.h"
#include "widgets/TRColorPickerButton.h"
#include "widgets/TRControlArt.h"
#include "widgets/TREditorButton.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TREditorToggleImageButton.h"
#include "widgets/TRMouseTracker.h"
#include "widgets/TRSquareImageButton.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;

// Shares a host window and a recording delegate among the pointer tests. Buttons made by place()
// are children of the host, which deletes them unless a test does so earlier.
class EditorButtonTest : public testing::Test {
protected:
    // Starts with the pointer off the host, so that the first move onto a button is a real entry
    // and the delegate's list begins empty.
    void SetUp() override { ASSERT_TRUE(pointer::moveAway()); }

    // A shown button of 32 by 25 points in the host.
    template<typename Button> Button* place(qint64 tag, const QString& title)
    {
        // A child created after its parent is shown stays hidden until show() is called on it, so
        // a test that places buttons in a visible host must do that itself.
        auto* button = new Button(&host);
        button->setTag(tag);
        button->setTitle(title);
        button->setGeometry(20, 20, 32, 25);
        button->setDelegate(&delegate);
        // Comes last because the cached pictures depend on the tag, the title and the size set
        // above.
        button->updateCache();
        return button;
    }

    // Whole-number division: a 32 by 25 button gives (16, 12).
    static QPoint middle(const QWidget& widget) { return QPoint(widget.width() / 2, widget.height() / 2); }

    ControlHost host;
    RecordingTrackerDelegate delegate;
};

TEST(EditorButtonTagTest, TagGivesPlaceAndStyle)
{
    // The last digit of the tag is the place when it is 0 to 3 and counts as 0 otherwise; the
    // digits before it are the style. So 123 gives place 3 and style "12", 24 gives place 0 and
    // style "2", and 7 gives place 0 with an empty style.
    const struct {
        qint64 tag;
        int position;
        const char* style;
    } cases[] = {{0, 0, ""},   {3, 3, ""},   {7, 0, ""},     {13, 3, "1"},  {21, 1, "2"},
                 {24, 0, "2"}, {30, 0, "3"}, {240, 0, "24"}, {123, 3, "12"}};
    for (const auto& c : cases) {
        TREditorButton button;
        button.setTag(c.tag);
        EXPECT_EQ(button.position(), c.position) << c.tag;
        EXPECT_EQ(button.style(), QLatin1String(c.style)) << c.tag;
    }
}

// Follows one button through a full round: normal, hovered, down, hovered, normal. At each stop
// the state is awaited first and then the screen is compared with that state's cached picture.
TEST_F(EditorButtonTest, PointerHoversPressesAndReleases)
{
    auto* button = place<TREditorButton>(1, "btnEditor_arrow");
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(host.showAndWait());
    EXPECT_EQ(button->state(), TREditorButton::Normal);
    // One point stands for the whole picture in the screen checks below, which works only if all
    // four states have different colours there. The loops compare the six pairs to make sure.
    const QPoint inside = middle(*button);
    // Each state's cached picture differs from the others where the user looks.
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            EXPECT_NE(button->cacheImage(a).pixelColor(inside), button->cacheImage(b).pixelColor(inside)) << a << b;
    ASSERT_TRUE(waitForScreen(*button, inside, button->cacheImage(TREditorButton::Normal).pixelColor(inside)));

    ASSERT_TRUE(pointer::moveTo(*button, inside));
    ASSERT_TRUE(waitUntil([&] { return button->state() == TREditorButton::Hovered; }));
    EXPECT_TRUE(button->mouseIn());
    EXPECT_EQ(delegate.heard, QStringList({"enter btnEditor_arrow"}));
    EXPECT_TRUE(waitForScreen(*button, inside, button->cacheImage(TREditorButton::Hovered).pixelColor(inside)));

    ASSERT_TRUE(pointer::down());
    ASSERT_TRUE(waitUntil([&] { return button->state() == TREditorButton::Down; }));
    // The flag is about a press on an already latched button; this one was merely hovered.
    EXPECT_FALSE(button->checkPressed());
    EXPECT_TRUE(waitForScreen(*button, inside, button->cacheImage(TREditorButton::Down).pixelColor(inside)));

    ASSERT_TRUE(pointer::up());
    // The click count shows that the release was handled. The pointer is still inside and the
    // action latched nothing, so the button falls back to hovered.
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    EXPECT_EQ(button->state(), TREditorButton::Hovered);

    ASSERT_TRUE(pointer::moveAway());
    ASSERT_TRUE(waitUntil([&] { return button->state() == TREditorButton::Normal; }));
    EXPECT_FALSE(button->mouseIn());
    EXPECT_EQ(delegate.heard, QStringList({"enter btnEditor_arrow", "exit btnEditor_arrow"}));
}

TEST_F(EditorButtonTest, ActionThatLatchesKeepsTheButtonLatched)
{
    auto* button = place<TREditorButton>(2, "btnEditor_rect");
    int clicks = 0;
    // The action latches the button from within the clicked signal. The release handling must
    // leave that alone, or the button would end up hovered, as it does in the test above.
    QObject::connect(button, &QAbstractButton::clicked, [&] {
        ++clicks;
        button->press();
    });
    ASSERT_TRUE(host.showAndWait());
    const QPoint inside = middle(*button);
    ASSERT_TRUE(pointer::click(*button, inside));
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    EXPECT_EQ(button->state(), TREditorButton::Pressed);
    EXPECT_TRUE(waitForScreen(*button, inside, button->cacheImage(TREditorButton::Pressed).pixelColor(inside)));

    // Leaving and hovering again keep it latched, and the delegate still hears the pointer.
    ASSERT_TRUE(pointer::moveAway());
    // The list counts pointer events: the click's move made the first entry, leaving makes the
    // second and returning the third. Waiting for the count is needed because the latched state
    // doesn't change and so can't show that the pointer was noticed.
    ASSERT_TRUE(waitUntil([&] { return delegate.heard.size() == 2; }));
    ASSERT_TRUE(pointer::moveTo(*button, inside));
    ASSERT_TRUE(waitUntil([&] { return delegate.heard.size() == 3; }));
    EXPECT_EQ(button->state(), TREditorButton::Pressed);
    EXPECT_EQ(delegate.heard.last(), "enter btnEditor_rect");

    // Clicked again, a latched tool stays latched and runs its action again.
    ASSERT_TRUE(pointer::run({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return clicks == 2; }));
    EXPECT_EQ(button->state(), TREditorButton::Pressed);
}

TEST_F(EditorButtonTest, LatchedPanelButtonsDropWhenClickedAgain)
{
    // The title decides the behaviour. The thickness and eye buttons drop to hovered when clicked
    // while latched, with the flag set; the arrow tool stays pressed and its flag stays false.
    const struct {
        const char* title;
        bool checkPressed;
        int stateAfter;
    } cases[] = {{"btnEditor_thickness", true, TREditorButton::Hovered},
                 {"btnEditor_eye", true, TREditorButton::Hovered},
                 {"btnEditor_arrow", false, TREditorButton::Pressed}};
    ASSERT_TRUE(host.showAndWait());
    for (const auto& c : cases) {
        auto* button = place<TREditorButton>(0, c.title);
        button->show();
        int clicks = 0;
        bool sawDuringAction = false;
        // Reads the flag while the action runs, since that is when an owner needs to tell a click
        // that drops the latch from an ordinary one.
        QObject::connect(button, &QAbstractButton::clicked, [&] {
            ++clicks;
            sawDuringAction = button->checkPressed();
        });
        // Clicked once (which clears the flag), then latched by its owner and clicked again.
        ASSERT_TRUE(pointer::click(*button, middle(*button)));
        ASSERT_TRUE(waitUntil([&] { return clicks == 1; })) << c.title;
        EXPECT_EQ(button->state(), TREditorButton::Hovered);
        EXPECT_FALSE(sawDuringAction);
        // Latched from outside the signal, unlike the test above, so the next click starts from
        // the pressed state.
        button->press();
        ASSERT_TRUE(pointer::run({"click", "1"}));
        ASSERT_TRUE(waitUntil([&] { return clicks == 2; })) << c.title;
        EXPECT_EQ(sawDuringAction, c.checkPressed) << c.title;
        EXPECT_EQ(button->checkPressed(), c.checkPressed) << c.title;
        EXPECT_EQ(button->state(), c.stateAfter) << c.title;
        // The next button takes the same place. Leaving first gives it a fresh entry, and deleting
        // this one ends the connection whose lambda refers to locals of this turn of the loop.
        ASSERT_TRUE(pointer::moveAway());
        ASSERT_TRUE(waitUntil([&] { return !button->mouseIn(); }));
        delete button;
    }
}

// Slices of a 32 by 25 point button by its place in a group, drawn at pixel ratios 1 and 2: caps
// at the group's ends, one-point joints inside, every edge on whole device pixels.
TEST(EditorButtonSlicesTest, PlaceChoosesCapsAndJoints)
{
    // Works on pictures alone, without a window. The expected colours are read from the slices'
    // own art at the same ratio, so the test follows the art if its colours change.
    const int w = 32, h = 25;
    for (const qreal ratio : {1.0, 2.0}) {
        // Takes the position in points and scales it to device pixels: y 12 is read from row 24 at
        // ratio 2.
        const auto art = [&](const QString& name, int width, int height, int x, int y) {
            return TRControlArt::image(name, QSizeF(width, height), ratio).pixelColor(int(x * ratio), int(y * ratio));
        };
        const QColor leftEdge = art("btnEditor_left", 3, h, 0, h / 2);
        // The cap is 3 points wide, so its last column is 2 at ratio 1 and 5 at ratio 2.
        const QColor rightEdge = TRControlArt::image("btnEditor_right", QSizeF(3, h), ratio)
                                     .pixelColor(int(3 * ratio) - 1, int(h / 2 * ratio));
        const QColor centre = art("btnEditor_center", 1, h, 0, h / 2);
        const QColor joint = art("btnEditor_border", 1, h - 2, 0, h / 2);
        ASSERT_TRUE(leftEdge.isValid() && joint.isValid());
        // If the centre matched the joint or the edge, the comparisons below could not tell which
        // slice was drawn.
        ASSERT_NE(centre.rgba(), joint.rgba());
        ASSERT_NE(centre.rgba(), leftEdge.rgba());

        // One point before the right edge: inside the right cap, or the centre before a joint.
        const QColor capInside = TRControlArt::image("btnEditor_right", QSizeF(3, h), ratio)
                                     .pixelColor(int(2 * ratio) - 1, int(h / 2 * ratio));
        // The last column is 31 or 63 and the middle row 12 or 24, for ratios 1 and 2.
        const int last = int(w * ratio) - 1, row = int(h / 2 * ratio);
        // Place 0 stands alone with two caps, 1 opens a group, 2 is inside it and 3 closes it.
        // Places 1 and 2 end in a joint, while 2 and 3 begin with the plain centre.
        const struct {
            qint64 tag;
            QColor firstColumn, lastColumn, pointBeforeLast;
            bool roundTopLeft;
        } cases[] = {{0, leftEdge, rightEdge, capInside, true},
                     {1, leftEdge, joint, centre, true},
                     {2, centre, joint, centre, false},
                     {3, centre, rightEdge, capInside, false}};
        for (const auto& c : cases) {
            TREditorButton button;
            button.setTag(c.tag);
            button.resize(w, h);
            const QImage picture = button.renderState(TREditorButton::Normal, ratio);
            ASSERT_EQ(picture.size(), QSize(w, h) * ratio);
            EXPECT_EQ(picture.pixelColor(0, row).rgba(), c.firstColumn.rgba()) << c.tag << " @" << ratio;
            // The last point is whole device pixels of the cap or the joint...
            for (int x = last - int(ratio) + 1; x <= last; ++x)
                EXPECT_EQ(picture.pixelColor(x, row).rgba(), c.lastColumn.rgba())
                    << c.tag << " @" << ratio << " x " << x;
            // ...and no wider.
            EXPECT_EQ(picture.pixelColor(last - int(ratio), row).rgba(), c.pointBeforeLast.rgba())
                << c.tag << " @" << ratio;
            // A corner pixel that isn't fully opaque means a rounded cap; the centre slice fills
            // its corner.
            EXPECT_EQ(picture.pixelColor(0, 0).alpha() < 255, c.roundTopLeft) << c.tag << " @" << ratio;
        }
    }
}

TEST_F(EditorButtonTest, ColourPickerDrawsItsColourOverTheCache)
{
    auto* swatch = place<TRColorPickerButton>(0, QString());
    // Set after place() has built the cache, so the colour has to come from painting.
    swatch->setBackColor(QColor(0, 0, 200));
    ASSERT_TRUE(host.showAndWait());
    const QPoint inside = middle(*swatch);
    EXPECT_TRUE(waitForScreen(*swatch, inside, QColor(0, 0, 200)));
    // A new colour shows at once, without a new cache.
    const QImage before = swatch->cacheImage(TREditorButton::Normal);
    swatch->setBackColor(QColor(0, 160, 0));
    EXPECT_TRUE(waitForScreen(*swatch, inside, QColor(0, 160, 0)));
    // The copy taken earlier keeps its pixels even if the button replaced its cache, so equality
    // means the cached content did not change. The next check shows that the green is not in it.
    EXPECT_EQ(swatch->cacheImage(TREditorButton::Normal), before);
    EXPECT_NE(before.pixelColor(inside).rgb(), QColor(0, 160, 0).rgb());
    // The frame around the swatch is the button's own picture.
    EXPECT_TRUE(waitForScreen(*swatch, QPoint(2, 12), before.pixelColor(2, 12)));
}

TEST_F(EditorButtonTest, ExternalEditorButtonDarkensWhileHeld)
{
    auto* button = place<TREditorImageButton>(0, "btnEditor_externEditor");
    // place() built the cache for 32 by 25, so the new size and the image need the updateCache()
    // call below before the pictures are compared.
    button->setGeometry(20, 20, 25, 25);
    QImage red(20, 20, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(220, 0, 0));
    button->setImage(red);
    button->updateCache();
    ASSERT_TRUE(host.showAndWait());
    const QPoint inside = middle(*button);
    const QImage normal = button->cacheImage(TREditorButton::Normal);
    // No background: only the picture.
    EXPECT_EQ(normal.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(normal.pixelColor(inside).rgb(), QColor(220, 0, 0).rgb());
    ASSERT_TRUE(waitForScreen(*button, inside, QColor(220, 0, 0)));

    ASSERT_TRUE(pointer::moveTo(*button, inside));
    ASSERT_TRUE(pointer::down());
    ASSERT_TRUE(waitUntil([&] { return button->state() == TREditorButton::Down; }));
    const QColor held = onScreen(*button, inside);
    // Only a bound is checked: red must fall from 220 to under 150. Green staying at 0 shows that
    // the picture is darkened rather than covered with grey.
    EXPECT_LT(held.red(), 150);
    EXPECT_EQ(held.green(), 0);
    // Released, it shows the external editor's icon at 20 by 20 points.
    ASSERT_TRUE(pointer::up());
    ASSERT_TRUE(waitUntil([&] { return button->state() == TREditorButton::Hovered; }));
    // The size is in device pixels, so it is divided by the image's ratio: 40 by 40 at ratio 2 is
    // 20 by 20 points.
    EXPECT_EQ(button->image().size() / button->image().devicePixelRatio(), QSize(20, 20));
    EXPECT_NE(button->image().pixelColor(10, 10).rgb(), held.rgb());
}

TEST(EditorToggleImageButtonTest, ShowsTheWhiteChevronOnlyWhileLatched)
{
    TREditorToggleImageButton button;
    button.resize(28, 25);
    // Each exactly white, opaque pixel adds one; blended edge pixels don't count. At ratio 2 the
    // picture is 56 by 50 pixels.
    const auto whitePixels = [&](int state) {
        const QImage picture = button.renderState(state, 2);
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += picture.pixelColor(x, y) == QColor(Qt::white);
        return count;
    };
    EXPECT_GT(whitePixels(TREditorButton::Pressed), 10);
    // Held down is not latched, so the chevron must be absent here.
    EXPECT_EQ(whitePixels(TREditorButton::Down), 0);
}

TEST(SquareImageButtonTest, BuildsItsCacheOnlyWithATitle)
{
    TRSquareImageButton button;
    button.resize(120, 24);
    // The alternate title names the art, but alone it builds nothing. The null check has to come
    // before setTitle(), which fills the cache.
    button.setAlternateTitle("traffic-close");
    EXPECT_TRUE(button.cacheImage(1).isNull());
    button.setTitle("Close");
    for (int state = 0; state < 3; ++state)
        EXPECT_FALSE(button.cacheImage(state).isNull()) << state;
    // The hovered picture is the "Hovered" one (here: the name has none, so no picture at all).
    const QImage normal = button.cacheImage(1);
    EXPECT_GT(normal.pixelColor(8, 12).alpha(), 0);
    // The hovered picture exists, as the loop above found, but it is transparent where the normal
    // one has art.
    EXPECT_EQ(button.cacheImage(2).pixelColor(8, 12).alpha(), 0);
}

// The zone gets no title of its own. The delegate writes down title(), so the names it hears show
// that the zone answers with its alternate title.
TEST_F(EditorButtonTest, HoverZoneReportsThePointerUnderItsAlternateTitle)
{
    auto* zone = new TRMouseTracker(&host);
    zone->setGeometry(100, 20, 40, 40);
    zone->setAlternateTitle("btnEditor_move");
    zone->setDelegate(&delegate);
    ASSERT_TRUE(host.showAndWait());
    // Invisible: the host's grey shows through.
    EXPECT_TRUE(waitForScreen(*zone, QPoint(20, 20), QColor(0x80, 0x80, 0x80)));
    ASSERT_TRUE(pointer::moveTo(*zone, QPoint(20, 20)));
    // The entry must be handled before the pointer leaves, or a quick in and out might go
    // unnoticed.
    ASSERT_TRUE(waitUntil([&] { return delegate.heard.size() == 1; }));
    ASSERT_TRUE(pointer::moveAway());
    ASSERT_TRUE(waitUntil([&] { return delegate.heard.size() == 2; }));
    EXPECT_EQ(delegate.heard, QStringList({"enter btnEditor_move", "exit btnEditor_move"}));
}

} // namespace
