// The editor's commands on a real engine in a real window (Mesa in the headless desktop): tools,
// undo, redo and wipe, zoom steps, paste of a file, image data and a colour, the crop and resize
// panels' limit, the colour panel, and the drawing settings kept from one editor to the next.
#include "editor/TREditorPanelWidthShadowStroke.h"
#include "editor/TREditorZoomSet.h"
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorBotbar.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorColorPanel.h"
#include "editor/TRImageEditorCropPanel.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorResizePanel.h"
#include "editor/TRImageEditorWindow.h"
#include "editor/TRVelmoraLogger.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "velmora/Velmora.h"
#include "widgets/TRColorPickerButton.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TRWidthSlider.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace editor_commands_test {

using tavrilen::test::runEventsFor;
using tavrilen::test::waitUntil;

const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RecordingAlerts : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString& text, const QString&) override
    {
        shown << title + ": " + text;
    }
    QStringList shown;
};

QImage filled(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Keys as the keyboard delivers them to the widget that has the focus.
void keyClick(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

void keyClicks(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        keyClick(widget, QKeySequence(QString(c))[0].key(), QString(c));
}

// A click of the pointer on the widget, through the desktop, as the user clicks; the events it
// makes are handled before this returns.
bool clickOn(QWidget& widget, const QPoint& at)
{
    const QPoint global = widget.mapToGlobal(at);
    if (QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()),
                                      "click", "1"})
        != 0)
        return false;
    tavrilen::test::runEventsFor(300);
    return true;
}

int countOf(const QImage& image, const QColor& color)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            count += QColor(rgb.pixel(x, y)) == color ? 1 : 0;
    return count;
}

class ImageEditorCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(dejaVuSans));
        ASSERT_TRUE(folder.isValid());
        settings().setBtnEditorPrimitive(QStringLiteral("btnEditor_arrow"));
        settings().setBtnEditorShadow(false);
        settings().setSldrEditorWidth(4);
        settings().setBtnEditorColor(QColor(0xe5, 0x04, 0x04));
        settings().setAppearanceShadowToImage(false);
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        settings().setAppearanceShadowToImage(false);
    }

    static TRSettingsManager& settings() { return TRSettingsManager::instance(); }

    TRImageEditor::Environment environment()
    {
        TRImageEditor::Environment env{
            [] { return QStringList{QString::fromLatin1(dejaVuSans)}; },
            nullptr,
            std::make_shared<TRVelmoraLogger>(TRLogManager::instance()),
            folder.path() + "/last image.png",
            [] { return QStringLiteral("Untitled image"); },
            &alerts,
        };
        env.settings = &settings();
        env.showTextMessage = [this](const QString& text) { messages << text; };
        return env;
    }

    // An editor showing a white 400 × 300 image with its engine ready.
    std::unique_ptr<TRImageEditor> openEditor(const QImage& pixels = filled(400, 300, Qt::white))
    {
        auto editor = std::make_unique<TRImageEditor>(environment());
        editor->setImage(std::make_shared<TRImage>(pixels));
        editor->show();
        EXPECT_TRUE(waitUntil([&] { return editor->isVisible() && editor->window().canvas().hasEngine(); }, 10000))
            << alerts.shown.join("; ").toStdString();
        return editor;
    }

    template<typename T> static T ask(TRImageEditor& editor, const std::function<T(velmora::IEditor&)>& question)
    {
        T answer{};
        editor.window().canvas().withEngine([&](velmora::IEditor& engine) { answer = question(engine); });
        return answer;
    }
    static velmora::UndoRedoState undoState(TRImageEditor& editor)
    {
        return ask<velmora::UndoRedoState>(editor, [](velmora::IEditor& e) { return e.GetUndoRedoState(); });
    }
    static std::uint32_t tool(TRImageEditor& editor)
    {
        return ask<std::uint32_t>(editor, [](velmora::IEditor& e) { return static_cast<std::uint32_t>(e.GetTool()); });
    }
    static velmora::EditorProperties properties(TRImageEditor& editor)
    {
        return ask<velmora::EditorProperties>(editor, [](velmora::IEditor& e) { return e.GetProperties(); });
    }
    static velmora::Measures measures(TRImageEditor& editor)
    {
        return ask<velmora::Measures>(editor, [](velmora::IEditor& e) { return e.GetMeasures(); });
    }
    // A rectangle drawn across the middle of the view, as a drag of the user's would.
    static void drawRectangle(TRImageEditor& editor, int offset)
    {
        editor.toolbarRectangle();
        editor.window().canvas().withEngine([offset](velmora::IEditor& e) {
            const velmora::Measures m = e.GetMeasures();
            const auto cx = static_cast<std::int32_t>(m.window_size.GetWidth() / 2);
            const auto cy = static_cast<std::int32_t>(m.window_size.GetHeight() / 2);
            e.BeginDrag({cx - 60 + offset, cy - 40 + offset});
            e.Drag({cx + offset, cy + offset});
            e.EndDrag({cx + 40 + offset, cy + 30 + offset});
        });
    }

    QTemporaryDir folder;
    RecordingAlerts alerts;
    QStringList messages;
};

TEST_F(ImageEditorCommandsTest, ToolCommandsSetTheEnginesTool)
{
    auto editor = openEditor();
    const std::vector<std::pair<void (TRImageEditor::*)(), std::uint32_t>> commands = {
        {&TRImageEditor::toolbarBlur, 8}, {&TRImageEditor::toolbarArrow, 1},  {&TRImageEditor::toolbarRectangle, 2},
        {&TRImageEditor::toolbarLine, 3}, {&TRImageEditor::toolbarOval, 4},   {&TRImageEditor::toolbarPen, 5},
        {&TRImageEditor::toolbarText, 6}, {&TRImageEditor::toolbarBubble, 7},
    };
    for (const auto& [command, number] : commands) {
        ((*editor).*command)();
        EXPECT_EQ(tool(*editor), number);
    }
    editor->toolbarPrimitiveSet(QStringLiteral("btnEditor_oval"));
    EXPECT_EQ(tool(*editor), 4u);
    editor->toolbarVelmoraToolSet(velmora::Tool::kLine);
    EXPECT_EQ(tool(*editor), 3u);
}

TEST_F(ImageEditorCommandsTest, UndoRedoAndWipeFollowTheEnginesHistory)
{
    auto editor = openEditor();
    TRImageEditorMenu* menu = editor->window().menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(editor->toolbarCanUndo());
    EXPECT_FALSE(editor->toolbarCanWipe());
    // Wipe with nothing to undo changes nothing.
    editor->toolbarWipe();
    EXPECT_FALSE(editor->toolbarCanRedo());

    for (int i = 0; i < 3; ++i)
        drawRectangle(*editor, i * 20);
    ASSERT_TRUE(editor->toolbarCanUndo());
    // The menu's items follow what the engine reports.
    ASSERT_TRUE(waitUntil([&] { return menu->item("Undo")->isEnabled(); }));
    EXPECT_TRUE(menu->item("Wipe")->isEnabled());
    EXPECT_FALSE(menu->item("Redo")->isEnabled());

    editor->toolbarUndo();
    EXPECT_TRUE(editor->toolbarCanRedo());
    const QImage withTwo = editor->image()->bitmap();

    // Wipe takes everything away in one command, each step an ordinary undo.
    editor->toolbarWipe();
    EXPECT_FALSE(editor->toolbarCanUndo());
    EXPECT_TRUE(editor->toolbarCanRedo());
    EXPECT_EQ(editor->image()->bitmap().convertToFormat(QImage::Format_RGB32),
              filled(400, 300, Qt::white).convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(waitUntil([&] { return !menu->item("Undo")->isEnabled() && menu->item("Redo")->isEnabled(); }));
    EXPECT_FALSE(menu->item("Wipe")->isEnabled());

    // All three come back, one redo each.
    editor->toolbarRedo();
    editor->toolbarRedo();
    EXPECT_EQ(editor->image()->bitmap(), withTwo);
    editor->toolbarRedo();
    EXPECT_FALSE(editor->toolbarCanRedo());
    editor->toolbarRedo();
    EXPECT_TRUE(editor->toolbarCanUndo());
}

TEST_F(ImageEditorCommandsTest, ZoomStepsByItsFactorsAboutTheViewCentre)
{
    auto editor = openEditor(filled(400, 300, Qt::white));
    editor->toolbarZoomOriginal();
    EXPECT_EQ(measures(*editor).content_size.GetWidth(), 400u);
    EXPECT_EQ(measures(*editor).content_size.GetHeight(), 300u);

    editor->toolbarZoomIn();
    EXPECT_NEAR(measures(*editor).content_size.GetWidth(), 480, 1);
    editor->toolbarZoomIn();
    EXPECT_NEAR(measures(*editor).content_size.GetWidth(), 576, 1);
    editor->toolbarZoomOriginal();
    editor->toolbarZoomOut();
    EXPECT_NEAR(measures(*editor).content_size.GetWidth(), 320, 1);
    EXPECT_NEAR(measures(*editor).content_size.GetHeight(), 240, 1);

    // Fit: the whole image in the view, one side filling it.
    editor->toolbarZoomIn();
    editor->toolbarFit();
    const velmora::Measures fitted = measures(*editor);
    EXPECT_LE(fitted.content_size.GetWidth(), fitted.window_size.GetWidth());
    EXPECT_LE(fitted.content_size.GetHeight(), fitted.window_size.GetHeight());
    EXPECT_FALSE(fitted.horizontal_scroll);
    EXPECT_FALSE(fitted.vertical_scroll);
}

TEST_F(ImageEditorCommandsTest, PasteTakesAFileOverImageDataThenImageDataThenAColour)
{
    auto editor = openEditor();
    TRImageEditorWindow& window = editor->window();
    const QString redFile = folder.path() + "/red.png";
    ASSERT_TRUE(filled(60, 40, Qt::red).save(redFile));

    // A file and image data: the file's image goes in.
    auto* both = new QMimeData;
    both->setUrls({QUrl::fromLocalFile(redFile)});
    both->setImageData(filled(60, 40, Qt::blue));
    QGuiApplication::clipboard()->setMimeData(both);
    window.paste();
    EXPECT_TRUE(editor->toolbarCanUndo());
    QImage result = editor->image()->bitmap();
    EXPECT_GE(countOf(result, Qt::red), 60 * 40 / 2);
    EXPECT_EQ(countOf(result, Qt::blue), 0);

    // Image data alone.
    editor->toolbarWipe();
    auto* image = new QMimeData;
    image->setImageData(filled(50, 30, Qt::blue));
    QGuiApplication::clipboard()->setMimeData(image);
    window.paste();
    result = editor->image()->bitmap();
    EXPECT_GE(countOf(result, Qt::blue), 50 * 30 / 2);

    // A colour, as a colour and as its text: the drawing colour changes, nothing is inserted.
    editor->toolbarWipe();
    auto* color = new QMimeData;
    color->setColorData(QColor(Qt::green));
    QGuiApplication::clipboard()->setMimeData(color);
    window.paste();
    EXPECT_EQ(properties(*editor).color, velmora::Color(0, 1, 0, 1));
    QGuiApplication::clipboard()->setText(QStringLiteral("#1f63be"));
    window.paste();
    const velmora::Color blue = properties(*editor).color;
    EXPECT_NEAR(blue.GetRed(), 0x1f / 255.0, 0.002);
    EXPECT_NEAR(blue.GetGreen(), 0x63 / 255.0, 0.002);
    EXPECT_NEAR(blue.GetBlue(), 0xbe / 255.0, 0.002);
    EXPECT_FALSE(editor->toolbarCanUndo());
    EXPECT_TRUE(messages.isEmpty());

    // Anything else: the user is told there is nothing to paste, and nothing is inserted.
    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    window.paste();
    EXPECT_EQ(messages, QStringList{TRStrings::text("StatusMenu", "NoImageAlert")});
    EXPECT_FALSE(editor->toolbarCanUndo());
    // A file that is no image says so and inserts nothing.
    const QString notes = folder.path() + "/notes.txt";
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    auto* file = new QMimeData;
    file->setUrls({QUrl::fromLocalFile(notes)});
    QGuiApplication::clipboard()->setMimeData(file);
    window.paste();
    EXPECT_FALSE(editor->toolbarCanUndo());
    ASSERT_FALSE(alerts.shown.isEmpty());
    EXPECT_TRUE(alerts.shown.last().contains("notes.txt"));
}

TEST_F(ImageEditorCommandsTest, TypedResizeSizesStopAtTenThousand)
{
    auto editor = openEditor(filled(400, 300, Qt::white));
    TRImageEditorResizePanel& panel = editor->resizePanel();
    editor->toolbarResize();
    ASSERT_TRUE(panel.isVisible());
    // The panel shows the engine's size, proportions kept.
    EXPECT_EQ(panel.widthField().text(), "400");
    EXPECT_EQ(panel.heightField().text(), "300");
    EXPECT_TRUE(panel.check().isChecked());

    // The user clicks the width field and types: the typed size replaces the one shown.
    ASSERT_TRUE(clickOn(panel.widthField(), QPoint(panel.widthField().width() - 6, 11)));
    ASSERT_TRUE(panel.widthField().hasFocus());
    keyClicks(&panel.widthField(), "25000");
    EXPECT_EQ(panel.storedWidth(), 10000u);
    std::uint32_t width = 0;
    editor->window().canvas().withEngine([&](velmora::IEditor& e) { e.GetRedimWidth(&width); });
    EXPECT_EQ(width, 10000u);
    EXPECT_EQ(panel.widthField().text(), "10000");

    // Into the height field and back: the width field shows a size the user did not just type.
    ASSERT_TRUE(clickOn(panel.heightField(), QPoint(6, 11)));
    ASSERT_TRUE(clickOn(panel.widthField(), QPoint(6, 11)));
    keyClicks(&panel.widthField(), "800px");
    // The engine took 800 and kept the proportions; the field shows only the number.
    EXPECT_EQ(panel.widthField().text(), "800");
    EXPECT_EQ(panel.heightField().text(), "600");

    // A size over the limit reported by the engine is asked back to 10,000, width first.
    panel.setWidthHeight(20000, 15000, true);
    EXPECT_EQ(panel.widthField().text(), "10000");
    EXPECT_EQ(panel.heightField().text(), "7500");
    // The engine's size is replaced by what is typed next.
    keyClicks(&panel.widthField(), "800");
    EXPECT_EQ(panel.widthField().text(), "800");

    // Return finishes: the panel goes and the image has the new size.
    keyClick(&panel.widthField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_EQ(editor->image()->bitmap().size(), QSize(800, 600));
}

TEST_F(ImageEditorCommandsTest, TheFirstDigitsTypedIntoAFreshCropPanelReplaceTheSizeShown)
{
    auto editor = openEditor(filled(501, 150, Qt::white));
    TRImageEditorCropPanel& panel = editor->cropPanel();
    editor->toolbarCrop();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.widthField().text(), "501");
    ASSERT_TRUE(clickOn(panel.widthField(), QPoint(panel.widthField().width() - 6, 11)));
    keyClicks(&panel.widthField(), "200");
    EXPECT_EQ(panel.widthField().text(), "200");
    // Digits typed after the first ones go on the end, and Backspace edits what is there.
    keyClick(&panel.widthField(), Qt::Key_Backspace);
    keyClicks(&panel.widthField(), "5");
    EXPECT_EQ(panel.widthField().text(), "205");
    keyClick(&panel.widthField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_EQ(editor->image()->bitmap().size(), QSize(205, 150));
}

TEST_F(ImageEditorCommandsTest, ImageShadowGivesTheResultTenPointsMoreAndAShadowRoundThePicture)
{
    auto editor = openEditor(filled(400, 300, Qt::white));
    EXPECT_EQ(editor->image()->bitmap().size(), QSize(400, 300));
    editor->toolbarColorChooser();
    TRImageEditorColorPanel& colors = editor->colorPanel();
    ASSERT_TRUE(colors.isVisible());
    ASSERT_FALSE(colors.imageShadowCheck().isChecked());
    colors.imageShadowCheck().click();
    EXPECT_TRUE(settings().appearanceShadowToImage());

    const QImage result = editor->image()->bitmap().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(result.size(), QSize(410, 310));
    // The picture at (5, 5), whole; the corners far from it clear; a dark, half-clear shadow
    // just outside its edges.
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(result.pixelColor(404, 304), QColor(Qt::white));
    EXPECT_EQ(result.pixelColor(200, 150), QColor(Qt::white));
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 0);
    for (const QPoint& edge : {QPoint(200, 4), QPoint(200, 305), QPoint(4, 150), QPoint(405, 150)}) {
        const QColor shade = result.pixelColor(edge);
        EXPECT_GT(shade.alpha(), 10) << edge.x() << "," << edge.y();
        EXPECT_LT(shade.alpha(), 140) << edge.x() << "," << edge.y();
        EXPECT_LT(shade.red(), 40) << edge.x() << "," << edge.y();
    }

    // Off again: the result is the picture as it is.
    colors.imageShadowCheck().click();
    EXPECT_EQ(editor->image()->bitmap().size(), QSize(400, 300));
}

TEST_F(ImageEditorCommandsTest, InsertImageTakesAnImageFileAndTellsOfAFileThatIsNone)
{
    auto editor = openEditor();
    const QString green = folder.path() + "/green.png";
    ASSERT_TRUE(filled(40, 40, Qt::green).save(green));
    editor->insertImageFile(green);
    EXPECT_TRUE(editor->toolbarCanUndo());
    EXPECT_GE(countOf(editor->image()->bitmap(), Qt::green), 40 * 40 / 2);
    EXPECT_TRUE(alerts.shown.isEmpty());

    editor->toolbarUndo();
    editor->insertImageFile(folder.path() + "/missing.png");
    EXPECT_FALSE(editor->toolbarCanUndo());
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().contains("Can't open the image named missing.png"));
}

TEST_F(ImageEditorCommandsTest, TheZoomSetZoomsOutLeftInRightAndFitsInTheMiddle)
{
    auto editor = openEditor(filled(400, 300, Qt::white));
    TREditorZoomSet zoom(*editor);
    zoom.resize(90, 24);
    const auto release = [&zoom](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 12), zoom.mapToGlobal(QPointF(x, 12)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&zoom, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(x, 12), zoom.mapToGlobal(QPointF(x, 12)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&zoom, &up);
    };
    editor->toolbarZoomOriginal();
    release(80);
    EXPECT_EQ(zoom.state(), TREditorZoomSet::Right);
    EXPECT_NEAR(measures(*editor).content_size.GetWidth(), 480, 1);
    release(5);
    release(5);
    EXPECT_NEAR(measures(*editor).content_size.GetWidth(), 480 * 0.8 * 0.8, 1);
    release(45);
    EXPECT_EQ(zoom.state(), TREditorZoomSet::Outside);
    const velmora::Size middle = measures(*editor).content_size;
    editor->toolbarZoomOut();
    editor->toolbarFit();
    EXPECT_EQ(middle, measures(*editor).content_size);
}

TEST_F(ImageEditorCommandsTest, CopyPutsTheAnnotatedImageOnTheClipboardAndCopyAndCloseAlsoHides)
{
    settings().advanced()->setClipboardCopyFlags(1);
    settings().advanced()->setCopyImageFormat(0);
    auto editor = openEditor(filled(120, 80, Qt::white));
    drawRectangle(*editor, 0);
    const QImage annotated = editor->image()->bitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(countOf(annotated, Qt::white), 0);
    ASSERT_LT(countOf(annotated, Qt::white), 120 * 80);

    QGuiApplication::clipboard()->clear();
    editor->editorCopy();
    EXPECT_EQ(TRPasteboard::readImage(QGuiApplication::clipboard()->mimeData()).convertToFormat(QImage::Format_RGB32),
              annotated);

    QGuiApplication::clipboard()->clear();
    editor->editorCopyAndClose();
    EXPECT_EQ(TRPasteboard::readImage(QGuiApplication::clipboard()->mimeData()).convertToFormat(QImage::Format_RGB32),
              annotated);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(messages, QStringList{"Screenshot copied to clipboard"});
}

TEST_F(ImageEditorCommandsTest, NewMakesABlankWhiteImageAndAnInsertedScreenshotBringsTheEditorBack)
{
    auto editor = openEditor(filled(120, 80, Qt::blue));
    editor->toolbarNew();
    ASSERT_TRUE(waitUntil([&] { return editor->isVisible() && editor->window().canvas().hasEngine(); }, 10000));
    const QImage blank = editor->image()->bitmap();
    EXPECT_EQ(blank.size(), QSize(640, 480));
    EXPECT_EQ(countOf(blank, Qt::white), 640 * 480);
    EXPECT_FALSE(editor->title().isEmpty());

    // A screenshot taken while the editor was out of the way goes in, and the editor comes back.
    editor->hideALittle();
    ASSERT_FALSE(editor->isVisible());
    editor->croppedMade(std::make_shared<TRImage>(filled(50, 40, Qt::red)));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->toolbarCanUndo());
    EXPECT_GE(countOf(editor->image()->bitmap(), Qt::red), 50 * 40 / 2);
    editor->hideALittle();
    editor->croppedCancelled();
    EXPECT_TRUE(editor->isVisible());
}

TEST_F(ImageEditorCommandsTest, TheCropPanelCancelsOnEscape)
{
    auto editor = openEditor();
    editor->toolbarCrop();
    TRImageEditorCropPanel& panel = editor->cropPanel();
    ASSERT_TRUE(panel.isVisible());
    keyClick(&panel.widthField(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_EQ(editor->image()->bitmap().size(), QSize(400, 300));
}

TEST_F(ImageEditorCommandsTest, TheColourPanelSetsTheColourAndOnlyOnePanelIsOpen)
{
    auto editor = openEditor();
    TRImageEditorColorPanel& colors = editor->colorPanel();
    TREditorPanelWidthShadowStroke& width = editor->widthStrokeShadowsPanel();
    editor->toolbarPanelWidthShadowStroke();
    EXPECT_TRUE(width.isVisible());
    editor->toolbarColorChooser();
    EXPECT_TRUE(colors.isVisible());
    EXPECT_FALSE(width.isVisible());
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    runEventsFor(300);
    editor->window().grab().save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/editor-colour-panel.png");
#endif
    // The blue swatch: the engine draws blue and the panel closes.
    QAbstractButton* blue = colors.findChild<QAbstractButton*>("blue");
    ASSERT_NE(blue, nullptr);
    blue->click();
    EXPECT_FALSE(colors.isVisible());
    const velmora::Color chosen = properties(*editor).color;
    EXPECT_NEAR(chosen.GetBlue(), 0xbe / 255.0, 0.002);
    EXPECT_EQ(editor->getCurrentColor(), QColor(0x1f, 0x63, 0xbe));

    // The shape-shadow box and the slider go to the engine.
    editor->toolbarPanelWidthShadowStroke();
    width.shadowCheck().click();
    EXPECT_TRUE(properties(*editor).shadow);
    // A press on the slider's track at x 68 stands for 9: the engine rounds it down to 8.
    TRWidthSlider& slider = width.widthSlider();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(68, 13), slider.mapToGlobal(QPointF(68, 13)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(68, 13), slider.mapToGlobal(QPointF(68, 13)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &release);
    EXPECT_EQ(slider.value(), 9);
    EXPECT_EQ(properties(*editor).line_width.GetValue(), 8);
    // The menu's width items step by two.
    editor->toolbarWidthIncrease();
    EXPECT_EQ(properties(*editor).line_width.GetValue(), 10);
    editor->toolbarWidthDecrease();
    editor->toolbarWidthDecrease();
    EXPECT_EQ(properties(*editor).line_width.GetValue(), 6);
}

TEST_F(ImageEditorCommandsTest, AClickIntoTheImageClosesTheColourPanelAndLeavesTheCropPanelOpen)
{
    auto editor = openEditor();
    TRImageEditorWindow& window = editor->window();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }, 5000));
    TRImageEditorColorPanel& colors = editor->colorPanel();
    TRImageEditorBotbar& bar = *window.bottomBar();
    TRImageEditorCanvas& canvas = window.canvas();
    const auto clickWithPointer = [](const QWidget& widget, const QPoint& at) {
        const QPoint global = widget.mapToGlobal(at);
        return QProcess::execute("xdotool",
                                 {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"})
               == 0;
    };
    const QRect swatch = bar.colorPickerButton().geometry();
    ASSERT_TRUE(clickWithPointer(bar, swatch.center()));
    ASSERT_TRUE(waitUntil([&] { return colors.isVisible(); }, 5000));
    // Into the image, away from the panel, which opens over the bar's left end.
    const QPoint inImage(canvas.width() - 60, 40);
    ASSERT_FALSE(colors.geometry().contains(canvas.mapTo(&window, inImage)));
    ASSERT_TRUE(clickWithPointer(canvas, inImage));
    EXPECT_TRUE(waitUntil([&] { return !colors.isVisible(); }, 5000));

    // The crop panel belongs to the crop the image is in: a click into the image leaves it. The
    // swatch clicked after it shows when that click has been handled.
    TREditorImageButton* crop = bar.button("btnEditor_crop");
    ASSERT_NE(crop, nullptr);
    ASSERT_TRUE(clickWithPointer(*crop, crop->rect().center()));
    TRImageEditorCropPanel& cropPanel = editor->cropPanel();
    ASSERT_TRUE(waitUntil([&] { return cropPanel.isVisible(); }, 5000));
    ASSERT_TRUE(clickWithPointer(canvas, QPoint(canvas.width() / 2, canvas.height() / 2)));
    ASSERT_TRUE(clickWithPointer(bar, swatch.center()));
    ASSERT_TRUE(waitUntil([&] { return colors.isVisible(); }, 5000));
    EXPECT_TRUE(cropPanel.isVisible());
}

TEST_F(ImageEditorCommandsTest, ClosingKeepsTheDrawingSettingsAndTheNextEditorStartsWithThem)
{
    {
        auto editor = openEditor();
        editor->toolbarBlur();
        editor->toolbarWidthChanged(7);
        editor->toolbarUseShadow(true);
        editor->toolbarColorChosen(QColor(0x53, 0xe5, 0x04));
        editor->hide();
    }
    EXPECT_EQ(settings().btnEditorPrimitive(), "btnEditor_blur");
    EXPECT_EQ(settings().sldrEditorWidth(), 6.0);
    EXPECT_TRUE(settings().btnEditorShadow());
    EXPECT_EQ(settings().btnEditorColor().rgb(), QColor(0x53, 0xe5, 0x04).rgb());
    // Written to the file, not only kept in memory.
    QFile file(settings().settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("btnEditor_blur"));

    auto next = openEditor();
    EXPECT_EQ(tool(*next), 8u);
    const velmora::EditorProperties started = properties(*next);
    EXPECT_EQ(started.line_width.GetValue(), 6);
    EXPECT_TRUE(started.shadow);
    EXPECT_NEAR(started.color.GetGreen(), 0xe5 / 255.0, 0.002);
    // The width panel's box shows what the engine has.
    EXPECT_TRUE(next->widthStrokeShadowsPanel().shadowCheck().isChecked());
}

} // namespace editor_commands_test
