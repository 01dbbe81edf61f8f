// The editor window over a real GL canvas (Mesa in the headless desktop): the capture shown,
// the window sized for it, "last image.png" kept, the result read back, and the user's mouse
// and keyboard reaching the engine.
#include "editor/TREngineImage.h"
#include "editor/TRImageEditor.h"
#include "editor/TRImageEditorCanvas.h"
#include "editor/TRImageEditorMenu.h"
#include "editor/TRImageEditorWindow.h"
#include "editor/TRVelmoraLogger.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRUserAlerts.h"
#include "image/TRImage.h"
#include "settings/TRSettingsWindowLink.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/editing/ViewingState.h"
#include "velmora/editing/ViewingStatesMaker.h"
#include "widgets/TRTavrilenMenu.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

// A viewing state that writes down the input it is handed, in the engine's terms.
class RecordingInputState : public velmora::ViewingState {
public:
    explicit RecordingInputState(QStringList& journal)
        : m_journal(journal)
    {
    }
    velmora::ResultCode OnceClick(const velmora::ScreenPoint& p, velmora::EditorContext&,
                                  velmora::IStatesSwitcher*) override
    {
        return note(QStringLiteral("click %1,%2").arg(p.x).arg(p.y));
    }
    velmora::ResultCode OnBeginDrag(const velmora::ScreenPoint& p, velmora::EditorContext&,
                                    velmora::IStatesSwitcher*) override
    {
        return note(QStringLiteral("begin %1,%2").arg(p.x).arg(p.y));
    }
    velmora::ResultCode OnDrag(const velmora::ScreenPoint& p, velmora::EditorContext&,
                               velmora::IStatesSwitcher*) override
    {
        m_lastDrag = p;
        return velmora::result::kDone;
    }
    velmora::ResultCode OnEndDrag(const velmora::ScreenPoint& p, velmora::EditorContext&,
                                  velmora::IStatesSwitcher*) override
    {
        note(QStringLiteral("last drag %1,%2").arg(m_lastDrag.x).arg(m_lastDrag.y));
        return note(QStringLiteral("end %1,%2").arg(p.x).arg(p.y));
    }
    velmora::ResultCode OnKeyPressed(std::uint32_t key, velmora::EditorContext&, velmora::IStatesSwitcher*) override
    {
        return note(QStringLiteral("key %1").arg(key));
    }
    velmora::ResultCode OnTextTyped(std::uint32_t codePoint, velmora::EditorContext&,
                                    velmora::IStatesSwitcher*) override
    {
        return note(QStringLiteral("text U+") + QStringLiteral("%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper());
    }

protected:
    velmora::ResultCode note(const QString& line)
    {
        m_journal << line;
        return velmora::result::kDone;
    }

private:
    QStringList& m_journal;
    velmora::ScreenPoint m_lastDrag;
};

class RecordingStatesMaker : public velmora::ViewingStatesMaker {
public:
    void MakeStates(velmora::EditorContext& context) override
    {
        velmora::ViewingStatesMaker::MakeStates(context);
        context.primary_state = std::make_shared<RecordingInputState>(journal);
    }
    QStringList journal;
};

// As the engine's text tool: a click starts a text, and the host captures the keyboard's text
// from then on. Pictures inserted are written down too.
class TypingInputState : public RecordingInputState {
public:
    using RecordingInputState::RecordingInputState;
    velmora::ResultCode OnceClick(const velmora::ScreenPoint& p, velmora::EditorContext& context,
                                  velmora::IStatesSwitcher* switcher) override
    {
        if (context.events_collector)
            context.events_collector->StartCapturingText();
        return RecordingInputState::OnceClick(p, context, switcher);
    }
    velmora::ResultCode OnInsertScreenshot(velmora::IImage*, velmora::ScreenshotPlacement, velmora::EditorContext&,
                                           velmora::IStatesSwitcher*) override
    {
        return note(QStringLiteral("picture"));
    }
};

class TypingStatesMaker : public velmora::ViewingStatesMaker {
public:
    void MakeStates(velmora::EditorContext& context) override
    {
        velmora::ViewingStatesMaker::MakeStates(context);
        context.primary_state = std::make_shared<TypingInputState>(journal);
    }
    QStringList journal;
};

// Four quadrants of known colours, so that a picture of the window shows which way up it is.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::blue);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::red);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::green);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

class ImageEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(dejaVuSans));
        ASSERT_TRUE(folder.isValid());
    }
    TRImageEditor::Environment environment(std::shared_ptr<velmora::IEditorStatesMaker> states)
    {
        return TRImageEditor::Environment{
            [] { return QStringList{QString::fromLatin1(dejaVuSans)}; },
            std::move(states),
            std::make_shared<TRVelmoraLogger>(TRLogManager::instance()),
            lastImage(),
            [] { return QStringLiteral("Untitled image"); },
            &alerts,
        };
    }
    QString lastImage() const { return folder.path() + "/last image.png"; }
    static std::shared_ptr<TRImage> capture(const QImage& pixels, const QString& title)
    {
        auto image = std::make_shared<TRImage>(pixels);
        if (!title.isEmpty())
            image->setTitle(title);
        return image;
    }
    static bool shownWithEngine(TRImageEditor& editor)
    {
        return waitUntil([&] { return editor.isVisible() && editor.window().canvas().hasEngine(); }, 10000);
    }

    QTemporaryDir folder;
    RecordingAlerts alerts;
};

TEST_F(ImageEditorTest, TheCaptureIsShownTheRightWayUpAndComesBackAsItWent)
{
    TRImageEditor editor(environment(std::make_shared<velmora::ViewingStatesMaker>()));
    EXPECT_FALSE(editor.isVisible());
    const QImage pixels = quadrants(300, 200);
    editor.setImage(capture(pixels, "Area shot"));
    editor.show();
    ASSERT_TRUE(shownWithEngine(editor)) << alerts.shown.join("; ").toStdString();
    EXPECT_TRUE(alerts.shown.isEmpty()) << alerts.shown.join("; ").toStdString();

    TRImageEditorWindow& window = editor.window();
    EXPECT_EQ(window.windowTitle(), "Area shot");
    // A small image gets the minimum window.
    EXPECT_EQ(window.size(), QSize(770, 403));

    // The canvas shows the image whole, centred, top left quadrant at the top left.
    TRImageEditorCanvas& canvas = window.canvas();
    QImage shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = canvas.grabFramebuffer();
            const QPoint centre(shown.width() / 2, shown.height() / 2);
            return shown.pixelColor(centre + QPoint(-20, -20)) == QColor(Qt::blue);
        },
        5000));
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(shown.pixelColor(centre + QPoint(20, -20)), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(centre + QPoint(-20, 20)), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(centre + QPoint(20, 20)), QColor(Qt::yellow));
    // And so does the screen, where the user sees it.
    QImage screen;
    EXPECT_TRUE(waitUntil(
        [&] {
            // Asked each time: the window manager frames the window meanwhile.
            const QPoint onScreen = canvas.mapToGlobal(QPoint(canvas.width() / 2, canvas.height() / 2));
            screen = QGuiApplication::primaryScreen()
                         ->grabWindow(0, onScreen.x() - 40, onScreen.y() - 40, 80, 80)
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32);
            return screen.pixelColor(20, 20) == QColor(Qt::blue) && screen.pixelColor(60, 60) == QColor(Qt::yellow);
        },
        5000))
        << screen.pixelColor(20, 20).name().toStdString() << " " << screen.pixelColor(60, 60).name().toStdString();
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    shown.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/editor-window.png");
    screen.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/editor-window-on-screen.png");
#endif

    // The result is the image, pixel for pixel, under the document's title.
    const std::shared_ptr<TRImage> result = editor.image();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->title(), std::optional<QString>("Area shot"));
    EXPECT_EQ(result->bitmap().convertToFormat(QImage::Format_ARGB32), pixels);

    // The capture is kept for the next run as it arrived.
    editor.waitForLastImage();
    const QImage kept(lastImage());
    EXPECT_EQ(kept.size(), QSize(300, 200));
}

TEST_F(ImageEditorTest, AnImageTooLargeForTheEngineIsRefusedAndTheDocumentStays)
{
    TRImageEditor editor(environment(std::make_shared<velmora::ViewingStatesMaker>()));
    editor.setImage(capture(quadrants(120, 80), QString()));
    editor.show();
    ASSERT_TRUE(shownWithEngine(editor)) << alerts.shown.join("; ").toStdString();
    // Without a title the document is named as the user's template names new images.
    EXPECT_EQ(editor.window().windowTitle(), "Untitled image");

    QImage wide(TREngineImage::maxSide + 1, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    editor.setImage(capture(wide, "Too wide"));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].contains("too large")) << alerts.shown[0].toStdString();
    EXPECT_EQ(editor.window().windowTitle(), "Untitled image");
    const std::shared_ptr<TRImage> result = editor.image();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->bitmap().size(), QSize(120, 80));
}

TEST_F(ImageEditorTest, WithoutAReadableFontTheUserIsToldAndTheFontsGoBackToTheirDefaults)
{
    struct Preferences : TRSettingsWindowLink {
        int resets = 0;
        void makeWindowFocus() override { }
        void show() override { }
        void showAtFeedback() override { }
        void showAtGeneralSettings() override { }
        void showAtAccounts() override { }
        void showAtAccountWithSelectedService(int) override { }
        void resetFonts() override { ++resets; }
    } preferences;
    TRImageEditor::Environment env = environment(std::make_shared<velmora::ViewingStatesMaker>());
    env.fontPaths = [] { return QStringList{QStringLiteral("/nowhere/gone.ttf")}; };
    env.exports.preferences = [&preferences]() -> TRSettingsWindowLink* { return &preferences; };
    TRImageEditor editor(std::move(env));
    editor.setImage(capture(quadrants(120, 80), "No fonts"));
    editor.show();
    ASSERT_TRUE(waitUntil([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_TRUE(alerts.shown[0].startsWith("Image Editor: Failed to load fonts")) << alerts.shown[0].toStdString();
    EXPECT_TRUE(alerts.shown[0].contains("We changed settings of editor to default.")) << alerts.shown[0].toStdString();
    EXPECT_EQ(preferences.resets, 1);
    EXPECT_FALSE(editor.window().canvas().hasEngine());
}

TEST_F(ImageEditorTest, AnImageFromTheLastRunIsNotWrittenBack)
{
    TRImageEditor editor(environment(std::make_shared<velmora::ViewingStatesMaker>()));
    auto image = capture(quadrants(60, 40), "Earlier");
    image->setFromLastSession(1);
    editor.setImage(image);
    editor.waitForLastImage();
    EXPECT_FALSE(QFileInfo::exists(lastImage()));
}

TEST_F(ImageEditorTest, MouseAndKeysReachTheEngineInItsTerms)
{
    auto states = std::make_shared<RecordingStatesMaker>();
    TRImageEditor editor(environment(states));
    editor.setImage(capture(quadrants(300, 200), "Input"));
    editor.show();
    ASSERT_TRUE(shownWithEngine(editor)) << alerts.shown.join("; ").toStdString();
    TRImageEditorCanvas& canvas = editor.window().canvas();
    ASSERT_TRUE(waitUntil([&] { return canvas.isActiveWindow(); }, 5000));
    const qreal ratio = canvas.devicePixelRatioF();
    const int height = canvas.height();
    // The device pixel under the point, rows counted from the bottom one (row 0).
    const auto engine = [&](int x, int y) {
        return QStringLiteral("%1,%2").arg(int(x * ratio)).arg(int(height * ratio) - 1 - int(y * ratio));
    };

    // A drag with the real pointer, in window points from the canvas' top left.
    const QPoint from = canvas.mapToGlobal(QPoint(100, 50));
    const QPoint to = canvas.mapToGlobal(QPoint(300, 250));
    ASSERT_EQ(
        QProcess::execute("xdotool", {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                                      "1", "mousemove", QString::number(from.x() + 50), QString::number(from.y() + 50),
                                      "mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"}),
        0);
    ASSERT_TRUE(waitUntil([&] { return states->journal.size() >= 3; }, 5000))
        << states->journal.join("; ").toStdString();
    EXPECT_EQ(states->journal,
              (QStringList{"begin " + engine(100, 50), "last drag " + engine(300, 250), "end " + engine(300, 250)}));

    // A press and release in place is a click.
    states->journal.clear();
    const QPoint at = canvas.mapToGlobal(QPoint(40, 30));
    ASSERT_EQ(
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !states->journal.isEmpty(); }, 5000));
    EXPECT_EQ(states->journal, QStringList{"click " + engine(40, 30)});

    // Editing keys go as the engine's keys; typed text only while the engine captures it, as
    // the code points the input method committed.
    states->journal.clear();
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape", "a"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !states->journal.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(states->journal, QStringList{"key 1"});
    states->journal.clear();
    canvas.setCapturingText(true);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("é中"));
    QCoreApplication::sendEvent(&canvas, &composed);
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "b", "BackSpace"}), 0);
    ASSERT_TRUE(waitUntil([&] { return states->journal.size() >= 4; }, 5000))
        << states->journal.join("; ").toStdString();
    EXPECT_EQ(states->journal, (QStringList{"text U+00E9", "text U+4E2D", "text U+0062", "key 8"}));
}

TEST_F(ImageEditorTest, TheWheelScrollsAndCtrlWheelZoomsAboutThePointer)
{
    TRImageEditor editor(environment(std::make_shared<velmora::ViewingStatesMaker>()));
    editor.setImage(capture(quadrants(3000, 2000), "Wheel"));
    editor.show();
    ASSERT_TRUE(shownWithEngine(editor)) << alerts.shown.join("; ").toStdString();
    TRImageEditorCanvas& canvas = editor.window().canvas();
    ASSERT_TRUE(waitUntil([&] { return canvas.isActiveWindow(); }, 5000));
    const auto measures = [&] {
        velmora::Measures now;
        canvas.withEngine([&](velmora::IEditor& engine) { now = engine.GetMeasures(); });
        return now;
    };
    canvas.withEngine([](velmora::IEditor& engine) { engine.ZoomOriginal(); });
    const velmora::Measures before = measures();
    ASSERT_EQ(before.vertical_scroll, 1);
    const QPoint middle = canvas.mapToGlobal(QPoint(canvas.width() / 2, canvas.height() / 2));
    const QString x = QString::number(middle.x()), y = QString::number(middle.y());

    // Two notches down: the image moves up by 40 points a notch.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", x, y, "click", "5", "click", "5"}), 0);
    ASSERT_TRUE(waitUntil([&] { return measures().y != before.y; }, 5000));
    QCoreApplication::processEvents();
    const int ratio = int(canvas.devicePixelRatioF());
    EXPECT_EQ(measures().y, before.y + 80 * ratio);
    EXPECT_EQ(measures().content_size, before.content_size);

    // Ctrl and a notch up zooms in.
    ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}), 0);
    ASSERT_TRUE(waitUntil([&] { return measures().content_size.GetWidth() > before.content_size.GetWidth(); }, 5000));
    EXPECT_EQ(measures().content_size.GetWidth(), 3300u);
}

TEST_F(ImageEditorTest, WhileATextIsTypedCtrlVAndEditPastePutTheClipboardsTextIntoIt)
{
    auto states = std::make_shared<TypingStatesMaker>();
    QStringList messages;
    TRImageEditor::Environment env = environment(states);
    env.showTextMessage = [&messages](const QString& text) { messages << text; };
    TRImageEditor editor(std::move(env));
    editor.setImage(capture(quadrants(300, 200), "Paste"));
    editor.show();
    ASSERT_TRUE(shownWithEngine(editor)) << alerts.shown.join("; ").toStdString();
    TRImageEditorCanvas& canvas = editor.window().canvas();
    ASSERT_TRUE(waitUntil([&] { return canvas.isActiveWindow(); }, 5000));
    const QColor drawing = editor.getCurrentColor();

    // A click starts the text.
    const QPoint at = canvas.mapToGlobal(QPoint(60, 50));
    ASSERT_EQ(
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}), 0);
    ASSERT_TRUE(waitUntil([&] { return canvas.capturingText(); }, 5000));
    states->journal.clear();

    // A colour's name on the clipboard is text here: it is typed, the drawing colour stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("#1f63be"));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+v"}), 0);
    ASSERT_TRUE(waitUntil([&] { return states->journal.size() >= 7; }, 5000))
        << states->journal.join("; ").toStdString();
    EXPECT_EQ(states->journal, (QStringList{"text U+0023", "text U+0031", "text U+0066", "text U+0036", "text U+0033",
                                            "text U+0062", "text U+0065"}));
    EXPECT_EQ(editor.getCurrentColor(), drawing);

    // A picture on the clipboard is not pasted into a text, and nothing is said about it; the
    // next key shows the paste is behind.
    states->journal.clear();
    QGuiApplication::clipboard()->setImage(quadrants(40, 30));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+v", "z"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !states->journal.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(states->journal, QStringList{"text U+007A"});
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(alerts.shown, QStringList());

    // Edit ▸ Paste with the pointer, of two lines in the line ends of another system: a new line
    // between them.
    states->journal.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("\u00e9\r\nb"));
    TRImageEditorMenu* bar = editor.window().menu();
    ASSERT_NE(bar, nullptr);
    QAction* edit = nullptr;
    for (QAction* item : bar->actions())
        if (item->menu() && item->text() == TRTavrilenMenu::localizeP("Edit"))
            edit = item;
    ASSERT_NE(edit, nullptr);
    QAction* paste = nullptr;
    for (QAction* item : edit->menu()->actions())
        if (item->text() == TRTavrilenMenu::localizeP("Paste"))
            paste = item;
    ASSERT_NE(paste, nullptr);
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(edit).center());
    ASSERT_EQ(QProcess::execute("xdotool",
                                {"mousemove", QString::number(title.x()), QString::number(title.y()), "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return edit->menu()->isVisible(); }, 5000));
    const QPoint item = edit->menu()->mapToGlobal(edit->menu()->actionGeometry(paste).center());
    ASSERT_EQ(
        QProcess::execute("xdotool", {"mousemove", QString::number(item.x()), QString::number(item.y()), "click", "1"}),
        0);
    ASSERT_TRUE(waitUntil([&] { return states->journal.size() >= 3; }, 5000))
        << states->journal.join("; ").toStdString();
    EXPECT_EQ(states->journal, (QStringList{"text U+00E9", "text U+000A", "text U+0062"}));

    // A text as long as a document: its first 2000 characters, never half a character, and the
    // user is told.
    states->journal.clear();
    QGuiApplication::clipboard()->setText(QString(1999, QLatin1Char('a')) + QStringLiteral("\U0001F600")
                                          + QString(500, QLatin1Char('b')));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+v", "z"}), 0);
    ASSERT_TRUE(waitUntil([&] { return states->journal.contains("text U+007A"); }, 10000)) << states->journal.size();
    EXPECT_EQ(states->journal, QStringList(1999, "text U+0061") << "text U+007A");
    EXPECT_EQ(messages, QStringList{"Only the first 2000 characters were pasted into the text."});
}

} // namespace

// The canvas shows only what each frame of a drag changed: while arrows are drawn by drags with
// the real pointer, crossing each other and the picture, what the window shows after each step
// is what the engine's framebuffer holds, read whole.
TEST_F(ImageEditorTest, WhatTheWindowShowsDuringDragsIsTheWholeFrame)
{
    TRImageEditor editor(environment(nullptr));
    editor.setImage(capture(quadrants(600, 400), "Drags"));
    editor.show();
    ASSERT_TRUE(shownWithEngine(editor)) << alerts.shown.join("; ").toStdString();
    TRImageEditorCanvas& canvas = editor.window().canvas();
    ASSERT_TRUE(waitUntil([&] { return canvas.isActiveWindow(); }, 5000));
    ASSERT_EQ(canvas.devicePixelRatioF(), 1.0) << "the comparison below is in device pixels";
    QImage shown;
    QImage framebuffer;
    // Waits for a frame other than last, then for the window to show it.
    const auto shownAfter = [&](const QImage& last) {
        return waitUntil(
            [&] {
                framebuffer = canvas.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                if (framebuffer.isNull() || framebuffer == last)
                    return false;
                const QPoint origin = canvas.mapToGlobal(QPoint(0, 0));
                shown = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), canvas.width(), canvas.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
                return shown == framebuffer;
            },
            10000);
    };
    const auto xdotool = [](const QStringList& steps) { return QProcess::execute("xdotool", steps) == 0; };
    const auto at = [&](const QPoint& point) {
        const QPoint global = canvas.mapToGlobal(point);
        return QStringList{QString::number(global.x()), QString::number(global.y())};
    };
    const struct {
        QPoint from, to;
    } drags[] = {{{60, 60}, {420, 300}}, {{420, 60}, {80, 330}}, {{250, 40}, {260, 360}}, {{500, 200}, {30, 180}}};
    for (const auto& drag : drags) {
        ASSERT_TRUE(xdotool(QStringList{"mousemove"} + at(drag.from) + QStringList{"mousedown", "1"}));
        for (int step = 1; step <= 6; ++step) {
            const QImage last = canvas.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            ASSERT_TRUE(xdotool(QStringList{"mousemove"} + at(drag.from + (drag.to - drag.from) * step / 6)));
            ASSERT_TRUE(shownAfter(last)) << "step " << step << ": the window shows " << shown.width() << "x"
                                          << shown.height() << " other than the framebuffer's "
                                          << framebuffer.width() << "x" << framebuffer.height();
        }
        ASSERT_TRUE(xdotool({"mouseup", "1"}));
        ASSERT_TRUE(shownAfter(QImage())) << "after the drag";
    }
}
