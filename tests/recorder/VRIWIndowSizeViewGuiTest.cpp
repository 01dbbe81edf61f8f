// The size editor of the recording frame: what typing leaves in its fields and what it applies.
#include "recorder/VRIWIndowSizeView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
struct Applied {
    QList<QSize> sizes;
};

void press(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

void typeText(QLineEdit* field, const QString& text)
{
    for (const QChar c : text)
        press(field, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

// Types the text into the field as a user does, then ends the edit with Return.
void type(QLineEdit* field, const QString& text)
{
    field->selectAll();
    press(field, Qt::Key_Backspace);
    typeText(field, text);
    press(field, Qt::Key_Return);
}
} // namespace

TEST(VRIWIndowSizeViewTest, TypingKeepsDigitsOnly)
{
    VRIWIndowSizeView view;
    view.show();
    view.xField()->clear();
    typeText(view.xField(), QStringLiteral("12a3"));
    EXPECT_EQ(view.xField()->text(), QStringLiteral("123"));
    EXPECT_EQ(VRIWIndowSizeView::digitsOnly(QStringLiteral("1 0x0-0")), QStringLiteral("1000"));
}

TEST(VRIWIndowSizeViewTest, AnEditIsClampedThenApplied)
{
    struct Case {
        bool width;
        QString typed;
        QSize applied;
    };
    const Case cases[] = {
        {true, QStringLiteral("200"), QSize(300, 480)},   {true, QString(), QSize(300, 480)},
        {false, QStringLiteral("100"), QSize(640, 150)},  {true, QStringLiteral("5000"), QSize(1440, 480)},
        {true, QStringLiteral("1000"), QSize(1000, 480)},
        // Numbers too long for an integer are larger than the display, not the minimum.
        {true, QStringLiteral("12345678901"), QSize(1440, 480)},
        {false, QStringLiteral("99999999999999999999999999"), QSize(640, 900)},
        {true, QStringLiteral("000000000000000000000000800"), QSize(800, 480)},
    };
    for (const Case& c : cases) {
        VRIWIndowSizeView view;
        Applied applied;
        view.setDelegate([&](const QSize& size) { applied.sizes << size; });
        view.setMaxSize(QSize(1440, 900));
        view.setCurrentSize(QSize(640, 480));
        view.show();
        type(c.width ? view.xField() : view.yField(), c.typed);
        ASSERT_FALSE(applied.sizes.isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(applied.sizes.last(), c.applied) << c.typed.toStdString();
        EXPECT_EQ(view.currentSize(), c.applied);
        EXPECT_EQ(view.xField()->text().toInt(), c.applied.width());
    }
}

TEST(VRIWIndowSizeViewTest, BothFieldsAreClampedWhenEitherIsApplied)
{
    VRIWIndowSizeView view;
    QSize applied;
    view.setDelegate([&](const QSize& size) { applied = size; });
    view.setMaxSize(QSize(1440, 900));
    view.setCurrentSize(QSize(640, 2000)); // an out-of-range height left from before
    view.show();
    type(view.xField(), QStringLiteral("800"));
    EXPECT_EQ(applied, QSize(800, 900));
}

TEST(VRIWIndowSizeViewTest, TheFramesSizeComingLateLeavesWhatIsBeingTypedInTheOtherField)
{
    VRIWIndowSizeView view;
    QList<QSize> applied;
    view.setDelegate([&](const QSize& size) { applied << size; });
    view.setMaxSize(QSize(1440, 900));
    view.setCurrentSize(QSize(640, 480));
    view.show();
    // The width is applied; the user goes on to the height, and the frame reports the size it took
    // only once the new height is partly or wholly typed (with a stray letter among the digits).
    type(view.xField(), QStringLiteral("800"));
    ASSERT_EQ(applied, QList<QSize>{QSize(800, 480)});
    for (const QString& typed : {QStringLiteral("3"), QStringLiteral("32x0")}) {
        SCOPED_TRACE(typed.toStdString());
        view.yField()->selectAll();
        press(view.yField(), Qt::Key_Backspace);
        typeText(view.yField(), typed);
        view.setCurrentSize(QSize(800, 480));
        EXPECT_EQ(view.xField()->text(), QStringLiteral("800"));
        EXPECT_EQ(view.yField()->text(), VRIWIndowSizeView::digitsOnly(typed));
    }
    press(view.yField(), Qt::Key_Return);
    EXPECT_EQ(applied.last(), QSize(800, 320));
    // Once applied, the field shows the frame's size again (after a drag, say).
    view.setCurrentSize(QSize(700, 350));
    EXPECT_EQ(view.xField()->text(), QStringLiteral("700"));
    EXPECT_EQ(view.yField()->text(), QStringLiteral("350"));
}
