// The editor window's bottom bar over the real controller and engine: its buttons choose the
// engine's tool, its slider the width, and it shows the engine's tool, colour and width.
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorWindow.h"
#include "image/TRImage.h"
#include "support/EventWaits.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "widgets/TRColorPickerButton.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TRWidthSlider.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tavrilen::test::waitUntil;

class BottomBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TRImageEditor::Environment env{
            [] { return QStringList{QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}; },
            std::make_shared<velmora::EditorStatesMaker>(),
            nullptr,
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Bar"); },
            nullptr,
        };
        editor = std::make_unique<TRImageEditor>(std::move(env));
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        editor->setImage(std::make_shared<TRImage>(white));
        editor->show();
        ASSERT_TRUE(waitUntil(
            [&] { return editor->window().canvas().hasEngine() && editor->window().isActiveWindow(); }, 10000));
        ASSERT_NE(editor->window().bottomBar(), nullptr);
    }
    TRImageEditorBotbar& bar() { return *editor->window().bottomBar(); }
    std::uint32_t engineTool()
    {
        std::uint32_t tool = 99;
        editor->window().canvas().withEngine([&](velmora::IEditor& engine) { tool = engine.GetTool(); });
        return tool;
    }
    // The titles of the pressed buttons.
    QStringList pressed()
    {
        QStringList titles;
        for (TREditorImageButton* button : bar().buttons())
            if (button->state() == TREditorButton::Pressed)
                titles << button->title();
        return titles;
    }
    static bool clickAt(const QWidget& widget, const QPoint& at)
    {
        const QPoint global = widget.mapToGlobal(at);
        return QProcess::execute("xdotool",
                                 {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"})
               == 0;
    }

    QTemporaryDir folder;
    std::unique_ptr<TRImageEditor> editor;
};

TEST_F(BottomBarTest, TheBarSitsUnderTheCanvasWithItsControlsInPlace)
{
    TRImageEditorWindow& window = editor->window();
    EXPECT_EQ(bar().height(), 38);
    // Along the window's bottom edge, below the drawn title bar's content.
    EXPECT_EQ(bar().mapTo(&window, QPoint(0, bar().height() - 1)).y(), window.height() - 1);
    EXPECT_EQ(window.canvas().geometry().bottom() + 1, bar().geometry().top());
    EXPECT_EQ(bar().buttons().size(), 11);
    EXPECT_EQ(bar().button("btnEditor_arrow")->geometry(), QRect(168, 7, 32, 25));
    EXPECT_EQ(bar().button("btnEditor_resize")->geometry(), QRect(470, 7, 32, 25));
    EXPECT_EQ(bar().widthSlider().geometry(), QRect(47, 6, 114, 27));
    // The external editor keeps to the right edge as the window widens.
    TREditorImageButton* external = bar().button("btnEditor_externEditor");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->geometry().right(), bar().width() - 9);
    window.resize(window.width() + 100, window.height());
    ASSERT_TRUE(waitUntil([&] { return external->geometry().right() == bar().width() - 9; }, 5000));
    EXPECT_EQ(bar().button("btnEditor_blur")->x(), 406);
}

TEST_F(BottomBarTest, ToolButtonsChooseTheEnginesToolAndOnlyTheChosenOneStaysPressed)
{
    // The new engine's tool (the arrow) shows at once.
    ASSERT_TRUE(waitUntil([&] { return pressed() == QStringList{"btnEditor_arrow"}; }, 5000))
        << pressed().join(", ").toStdString();

    TREditorImageButton* oval = bar().button("btnEditor_oval");
    ASSERT_TRUE(clickAt(*oval, oval->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return engineTool() == 4; }, 5000)) << engineTool();
    EXPECT_EQ(pressed(), QStringList{"btnEditor_oval"});

    // The engine's tool changed elsewhere (a shortcut) shows on the bar.
    editor->toolbarVelmoraToolSet(6);
    EXPECT_TRUE(waitUntil([&] { return pressed() == QStringList{"btnEditor_text"}; }, 5000))
        << pressed().join(", ").toStdString();

    EXPECT_TRUE(bar().pressButtonWithTitle("btnEditor_blur"));
    EXPECT_EQ(pressed(), QStringList{"btnEditor_blur"});
    EXPECT_FALSE(bar().pressButtonWithTitle("btnEditor_nothing"));
    EXPECT_EQ(pressed(), QStringList{"btnEditor_blur"});

    // Crop is a mode of its own; the external editor leaves the pressed button as it is.
    TREditorImageButton* crop = bar().button("btnEditor_crop");
    ASSERT_TRUE(clickAt(*crop, crop->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return pressed() == QStringList{"btnEditor_crop"}; }, 5000))
        << pressed().join(", ").toStdString();
}

TEST_F(BottomBarTest, TheSliderSetsTheWidthAndTheBarFollowsTheEnginesColourAndWidth)
{
    // A press right of the track is the widest line.
    TRWidthSlider& slider = bar().widthSlider();
    ASSERT_TRUE(clickAt(slider, QPoint(slider.width() - 4, slider.height() / 2)));
    std::uint16_t width = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            editor->window().canvas().withEngine(
                [&](velmora::IEditor& engine) { width = engine.GetProperties().line_width.GetValue(); });
            return width == 12;
        },
        5000))
        << width;

    editor->toolbarWidthDecrease();
    EXPECT_TRUE(waitUntil([&] { return slider.value() == 10; }, 5000)) << slider.value();
    editor->toolbarColorChosen(QColor(0, 128, 255));
    EXPECT_TRUE(waitUntil([&] { return bar().colorPickerButton().backColor() == QColor(0, 128, 255); }, 5000))
        << bar().colorPickerButton().backColor().name().toStdString();
}

} // namespace
