// The controls follow the desktop's appearance: in the dark, their pictures come from the dark
// art and the pop-up menu's texts and panel take their dark colours.
#include "foundation/TRDarkTheme.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRContextMenuTextItem.h"
#include "widgets/TREditorButton.h"
#include "widgets/TREditorImageButton.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// The colour of the picture's own file at a point, rendered without the program's choice.
QColor fileColour(const QString& path, const QSize& size, const QPoint& at)
{
    QSvgRenderer renderer(path);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    return picture.pixelColor(at);
}

class DarkAppearanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved = QApplication::palette();
        if (TRDarkTheme::instance().colorScheme().value_or(0) != 0)
            GTEST_SKIP() << "the desktop portal decides the appearance here";
    }
    void TearDown() override { QApplication::setPalette(saved); }

    static void makeDark(bool dark)
    {
        QPalette colours = QApplication::palette();
        colours.setColor(QPalette::Window, dark ? QColor(0x30, 0x30, 0x30) : QColor(0xef, 0xef, 0xef));
        QApplication::setPalette(colours);
    }

    QPalette saved;
};

TEST_F(DarkAppearanceTest, ButtonsAndMenusTakeTheAppearanceTheyAreMadeIn)
{
    const QPoint middle(16, 12);
    for (const bool dark : {false, true}) {
        makeDark(dark);
        ASSERT_EQ(TRDarkTheme::isDarkMode(), dark);
        TREditorButton button;
        button.setTag(2); // the middle of a group: the centre slice under the middle
        button.resize(32, 25);
        const QString file
            = dark ? ":/icons/controls/dark/btnEditor_center.svg" : ":/icons/controls/btnEditor_center.svg";
        EXPECT_EQ(button.renderState(TREditorButton::Normal, 1).pixelColor(middle).rgb(),
                  fileColour(file, QSize(1, 25), QPoint(0, 12)).rgb())
            << dark;

        TRContextMenu menu;
        auto* row = menu.addItemWithTitle("Copy");
        EXPECT_EQ(row->titleColor(), dark ? QColor(0xe5, 0xe5, 0xe5) : QColor(Qt::black)) << dark;
        row->resize(row->sizeHint().expandedTo(QSize(60, 24)));
        EXPECT_EQ(row->grab().toImage().pixelColor(2, 2).rgb(),
                  dark ? QColor(0x2f, 0x30, 0x37).rgb() : QColor(0xf8, 0xf8, 0xf8).rgb())
            << dark;
    }
}

// Every tool icon of the bottom bar stands out from its button in both appearances: the dark
// appearance has its own light-inked icons.
TEST_F(DarkAppearanceTest, ToolIconsStandOutFromTheirButtonsInBothAppearances)
{
    const QStringList tools
        = {"btnEditor_arrow", "btnEditor_rect",   "btnEditor_line", "btnEditor_oval", "btnEditor_pencil",
           "btnEditor_text",  "btnEditor_bubble", "btnEditor_blur", "btnEditor_crop", "btnEditor_resize"};
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const bool dark : {false, true}) {
        makeDark(dark);
        for (const QString& tool : tools) {
            TREditorImageButton button;
            button.setTitle(tool);
            button.resize(32, 25);
            const QImage look = button.renderState(TREditorButton::Normal, 2);
            // The background beside the icon, and the icon's ink: the pixel that differs most from it.
            const QColor background = look.pixelColor(8, 25);
            int contrast = 0;
            for (int y = 10; y < 40; ++y)
                for (int x = 16; x < 48; ++x)
                    contrast = std::max(contrast, distance(look.pixelColor(x, y), background));
            EXPECT_GT(contrast, 300) << tool.toStdString() << (dark ? " dark" : " light");
        }
    }
}

} // namespace
