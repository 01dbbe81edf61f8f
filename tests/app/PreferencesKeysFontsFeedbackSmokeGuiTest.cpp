// The shipped program's Hot keys, Fonts and Feedback panes, used as a user uses them: opened from
// the tray, clicked and typed into with the real pointer and keyboard (xdotool), and watched from
// outside: settings.json, the captures the hot keys start, what reaches the maker's API fake.
#include "foundation/TRFolders.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/GuiTestWindow.h"
#include "support/ProgramFixture.h"
#include "support/SignedInMakerCloud.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace keys_fonts_feedback_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

const QStringList panesToolbar{"General", "Advanced", "Interface", "Hotkeys", "Fonts", "Account", "Feedback"};
constexpr int panesToolbarHeight = 64;

class PreferencesKeysFontsFeedbackSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static bool clickAt(const TavrilenProgram::Window& window, const QPoint& point)
    {
        const bool ok = QProcess::execute("xdotool", {"mousemove", "--window", window.id, QString::number(point.x()),
                                                      QString::number(point.y()), "sleep", "0.2", "click", "1"})
                        == 0;
        tavrilen::test::runEventsFor(300);
        return ok;
    }
    static bool type(const QString& text)
    {
        const bool ok = QProcess::execute("xdotool", {"type", "--delay", "30", text}) == 0;
        tavrilen::test::runEventsFor(300);
        return ok;
    }
    static bool keys(const QString& combination)
    {
        const bool ok = TavrilenProgram::pressKeys(combination);
        tavrilen::test::runEventsFor(300);
        return ok;
    }
    // Opens the preferences from the tray and shows the pane; its window.
    std::optional<TavrilenProgram::Window> openPane(const QString& label)
    {
        if (!program.clickMenuItem("Preferences…"))
            return std::nullopt;
        const auto window = program.waitForWindow("Tavrilen | General");
        if (!window || !clickAt(*window, QPoint(8 + int(panesToolbar.indexOf(label)) * 74 + 36, 32)))
            return std::nullopt;
        tavrilen::test::runEventsFor(300);
        return program.waitForWindow("Tavrilen | " + label);
    }
    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static void keepShot(const TavrilenProgram::Window& window, const QString& name)
    {
#ifdef TAVRILEN_TEST_ARTIFACTS
        QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
        tavrilen::test::runEventsFor(300);
        shot(window.geometry).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-" + name + ".png");
#else
        (void)window;
        (void)name;
#endif
    }
    static QJsonObject settingsFile()
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    static QJsonObject storedHotkey(const QString& key)
    {
        // Wherever the hot keys' group keeps it in the file.
        const std::function<QJsonObject(const QJsonObject&)> find = [&](const QJsonObject& object) -> QJsonObject {
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (it.key() == key && it.value().toObject().contains("Active"))
                    return it.value().toObject();
                if (it.value().isObject())
                    if (const QJsonObject found = find(it.value().toObject()); !found.isEmpty())
                        return found;
            }
            return {};
        };
        return find(settingsFile());
    }
    bool overlayShown(int timeoutMs) const
    {
        return waitUntil(
            [this] {
                for (const auto& window : program.windows())
                    if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                        return true;
                return false;
            },
            timeoutMs);
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
};

TEST_F(PreferencesKeysFontsFeedbackSmokeTest, AHotKeyRecordedInTheHotkeysPaneIsStoredAndCapturesAndTheOldOneNoLonger)
{
    startInTray();
    const auto window = openPane("Hotkeys");
    ASSERT_TRUE(window.has_value()) << errors().toStdString();
    EXPECT_EQ(window->geometry.size(), QSize(532, 520 + panesToolbarHeight));
    keepShot(*window, "hotkeys-light");

    // The Capture area row is the top one; its button sits right of the caption column.
    const QPoint captureArea(228 + 187 / 2, panesToolbarHeight + 14 + 14);
    ASSERT_TRUE(clickAt(*window, captureArea));
    keepShot(*window, "hotkeys-recording-light");
    ASSERT_TRUE(keys("ctrl+shift+7"));
    ASSERT_TRUE(waitUntil([] { return storedHotkey("Capture Area").value("Code").toInt() == 26; }, 6000))
        << QJsonDocument(storedHotkey("Capture Area")).toJson().toStdString();
    const QJsonObject stored = storedHotkey("Capture Area");
    EXPECT_EQ(stored.value("Mask").toInteger(), 0x100000 | 0x20000); // command (Ctrl) and shift
    EXPECT_EQ(stored.value("Characters").toString(), "7");
    EXPECT_TRUE(stored.value("Active").toBool());

    // Capture fullscreen's combination for the same row is refused: the row records on, and
    // Escape leaves the new combination in place.
    ASSERT_TRUE(clickAt(*window, captureArea));
    ASSERT_TRUE(keys("ctrl+alt+6"));
    EXPECT_FALSE(overlayShown(500)); // the desktop's hot keys are let go while the row records
    ASSERT_TRUE(keys("Escape"));
    tavrilen::test::runEventsFor(2500);
    EXPECT_EQ(storedHotkey("Capture Area").value("Code").toInt(), 26);

    ASSERT_TRUE(keys("ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return !program.waitForWindow("Tavrilen | Hotkeys", 100).has_value(); }, 5000));
    // The old combination does nothing any more; the new one starts an area selection.
    ASSERT_TRUE(keys("ctrl+alt+5"));
    EXPECT_FALSE(overlayShown(2000)) << "the old hot key still captures";
    ASSERT_TRUE(keys("ctrl+shift+7"));
    EXPECT_TRUE(overlayShown(10000)) << "the recorded hot key does not capture; errors: " << errors().toStdString();
    ASSERT_TRUE(keys("Escape"));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(PreferencesKeysFontsFeedbackSmokeTest, AMainFontTypedInTheFontsPaneIsStoredWithItsFile)
{
    startInTray();
    const auto window = openPane("Fonts");
    ASSERT_TRUE(window.has_value()) << errors().toStdString();
    EXPECT_EQ(window->geometry.size(), QSize(532, 237 + panesToolbarHeight));
    keepShot(*window, "fonts-light");

    // The main font's box is the top one.
    ASSERT_TRUE(clickAt(*window, QPoint(256, panesToolbarHeight + 11 + 13)));
    ASSERT_TRUE(keys("ctrl+a"));
    ASSERT_TRUE(type("DejaVuSerif"));
    ASSERT_TRUE(keys("Return"));
    const auto fonts = [] { return settingsFile().value("Fonts").toObject(); };
    ASSERT_TRUE(waitUntil([&] { return fonts().value("fonts0").toString() == "DejaVuSerif"; }, 6000))
        << QJsonDocument(fonts()).toJson().toStdString();
    EXPECT_EQ(fonts().value("fontsPathes0").toString(), "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    keepShot(*window, "fonts-chosen-light");

    // Emptying the main font's box keeps the font.
    ASSERT_TRUE(clickAt(*window, QPoint(256, panesToolbarHeight + 11 + 13)));
    ASSERT_TRUE(keys("ctrl+a"));
    ASSERT_TRUE(keys("BackSpace"));
    ASSERT_TRUE(keys("Return"));
    tavrilen::test::runEventsFor(2500);
    EXPECT_EQ(fonts().value("fonts0").toString(), "DejaVuSerif");
    EXPECT_TRUE(program.quitFromMenu());
}

// Text typed in the editor after a capture, as the pixels it changed on the capture.
class PreferencesEditorFontSmokeTest : public PreferencesKeysFontsFeedbackSmokeTest {
protected:
    static bool near(const QColor& a, const QColor& b, int tolerance)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // Where the capture lies on the screen: looked for in the window and a margin round it.
    static std::optional<QPoint> findCapture(const QImage& capture, const QRect& window)
    {
        const QRect around = window.adjusted(-40, -40, 40, 40);
        const QList<QPoint> probes = {{10, 10}, {190, 10}, {10, 140}, {190, 140}, {100, 75}};
        std::optional<QPoint> found;
        waitUntil(
            [&] {
                const QImage image = shot(around);
                for (int y = 0; y + capture.height() <= image.height() && !found; ++y)
                    for (int x = 0; x + capture.width() <= image.width() && !found; ++x) {
                        bool all = true;
                        for (const QPoint& probe : probes)
                            all = all && near(image.pixelColor(QPoint(x, y) + probe), capture.pixelColor(probe), 6);
                        if (all)
                            found = around.topLeft() + QPoint(x, y);
                    }
                return found.has_value();
            },
            5000);
        return found;
    }
    // Captures the area under the drag, clicks into it with the text tool and types; the
    // pixels of the capture the text changed.
    std::optional<QImage> typedText()
    {
        if (!keys("ctrl+alt+5") || !overlayShown(10000))
            return std::nullopt;
        if (QProcess::execute("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180",
                                          "mousemove", "300", "250", "mouseup", "1"})
            != 0)
            return std::nullopt;
        const auto editor = program.waitForWindow("Smoke text");
        const QString last = TRFolders::stateDir() + "/last image.png";
        if (!editor || !waitUntil([&] { return QFileInfo::exists(last); }, 5000))
            return std::nullopt;
        const QImage capture = QImage(last).convertToFormat(QImage::Format_RGB32);
        if (capture.size() != QSize(201, 151))
            return std::nullopt;
        // Where the editor keeps it: found at the same place twice running (not while the window
        // still settles).
        std::optional<QPoint> origin;
        if (!waitUntil(
                [&] {
                    const std::optional<QPoint> previous = origin;
                    origin = findCapture(capture, editor->geometry);
                    return origin && origin == previous;
                },
                10000))
            return std::nullopt;
        const QRect area(*origin, capture.size());
        const QImage before = shot(area);
        const QPoint at = *origin + QPoint(30, 60);
        if (QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
                != 0
            || !type("Wmg"))
            return std::nullopt;
        // The text shows as it is typed (with its editing frame), before any other key.
        QImage changed;
        if (!waitUntil([&] { return count(changed = changedPixels(before, shot(area))) > 40; }, 10000))
            ADD_FAILURE() << "the typed text does not show: " << count(changed) << " pixels changed";
        // Escape ends the typing: the text is drawn whole once its editing frame and caret are
        // gone (keys are taken in their order).
        if (!keys("Escape"))
            return std::nullopt;
        if (!waitUntil(
                [&] {
                    changed = changedPixels(before, shot(area));
                    return count(changed) > 40 && longestColumnRun(changed) < 40;
                },
                10000))
            ADD_FAILURE() << "the text typed and ended does not show alone: " << count(changed)
                          << " pixels changed, the tallest column " << longestColumnRun(changed);
        return changed;
    }
    static QImage changedPixels(const QImage& before, const QImage& after)
    {
        QImage changed(before.size(), QImage::Format_Grayscale8);
        changed.fill(0);
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (!near(before.pixelColor(x, y), after.pixelColor(x, y), 40))
                    changed.setPixelColor(x, y, Qt::white);
        return changed;
    }
    // The tallest unbroken run of changed pixels down one column: the frame round a text being
    // typed and its caret are far taller than the letters.
    static int longestColumnRun(const QImage& mask)
    {
        int longest = 0;
        for (int x = 0; x < mask.width(); ++x)
            for (int y = 0, run = 0; y < mask.height(); ++y) {
                run = mask.pixelColor(x, y).value() > 0 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    }
    static int count(const QImage& mask)
    {
        int n = 0;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                n += mask.pixelColor(x, y).value() > 0 ? 1 : 0;
        return n;
    }
};

TEST_F(PreferencesEditorFontSmokeTest, TheNextTextTypedInTheEditorUsesTheMainFontChosenInTheFontsPane)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced", QJsonObject{{"Filename Template", "Smoke text"}}},
         {"Image Editor", QJsonObject{{"Primitive", "btnEditor_text"}, {"Color", "0000FF"}}}}));
    std::unique_ptr<tavrilen::test::GuiTestWindow> under(
        tavrilen::test::GuiTestWindow::gradient("Under the area", QRect(50, 50, 400, 300)));
    ASSERT_TRUE(under->showAndWait());

    // With the fonts the program starts with.
    startInTray();
    const std::optional<QImage> first = typedText();
    ASSERT_TRUE(first.has_value()) << errors().toStdString();
    ASSERT_GT(count(*first), 40) << "no text drawn";
    EXPECT_TRUE(program.quitFromMenu());

    // The main font chosen in the Fonts pane, then the same text at the same place.
    startInTray();
    const auto window = openPane("Fonts");
    ASSERT_TRUE(window.has_value()) << errors().toStdString();
    ASSERT_TRUE(clickAt(*window, QPoint(256, panesToolbarHeight + 11 + 13)));
    ASSERT_TRUE(keys("ctrl+a"));
    ASSERT_TRUE(type("DejaVuSerif"));
    ASSERT_TRUE(keys("Return"));
    ASSERT_TRUE(keys("ctrl+w"));
    const std::optional<QImage> second = typedText();
    ASSERT_TRUE(second.has_value()) << errors().toStdString();
    ASSERT_GT(count(*second), 40) << "no text drawn";
    int differing = 0;
    for (int y = 0; y < first->height(); ++y)
        for (int x = 0; x < first->width(); ++x)
            differing += first->pixelColor(x, y) != second->pixelColor(x, y) ? 1 : 0;
    EXPECT_GT(differing, 40) << "the text looks the same in both fonts";
#ifdef TAVRILEN_TEST_ARTIFACTS
    first->save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-fonts-text-before.png");
    second->save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-fonts-text-after.png");
#endif
    EXPECT_TRUE(program.quitFromMenu());
}

class PreferencesFeedbackSmokeTest : public PreferencesKeysFontsFeedbackSmokeTest {
protected:
    static inline const QString token = QStringLiteral("smoke-token-Fb7+/=&%2q");

    void SetUp() override
    {
        PreferencesKeysFontsFeedbackSmokeTest::SetUp();
        if (!tavrilen::test::SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(home, program));
        ASSERT_TRUE(cloud.signIn(home)) << "the token is not in the keyring";
    }
    void TearDown() override { EXPECT_EQ(cloud.api.problems(), QStringList()); }

    tavrilen::test::SignedInMakerCloud cloud{token};
};

TEST_F(PreferencesFeedbackSmokeTest, AWrongAddressIsRefusedInWordsAndARightOneReachesTheMakerWithoutTheToken)
{
    startInTray();
    const auto window = openPane("Feedback");
    ASSERT_TRUE(window.has_value()) << errors().toStdString();
    EXPECT_EQ(window->geometry.size(), QSize(532, 304 + panesToolbarHeight));

    const QPoint message(100, panesToolbarHeight + 107 + 50);
    const QPoint email(60, panesToolbarHeight + 79 + 11);
    const QPoint send(330 + 95, panesToolbarHeight + 265 + 16);
    ASSERT_TRUE(clickAt(*window, message));
    ASSERT_TRUE(type("Text boxes lose their colour."));
    ASSERT_TRUE(clickAt(*window, email));
    ASSERT_TRUE(keys("ctrl+a"));
    ASSERT_TRUE(type("me@example"));
    // The refusal, red words at the address field's right end and a red outline: nothing red
    // before. (Looked for round the window: the frame moves the client area.)
    const QRect around = window->geometry.adjusted(-40, -60, 40, 40);
    const auto redPixels = [&] {
        const QImage image = shot(around);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 120 && c.blue() < 120 ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ(redPixels(), 0);
    ASSERT_TRUE(clickAt(*window, send));
    bool red = waitUntil([&] { return redPixels() > 200; }, 3000);
    EXPECT_TRUE(red) << "no refusal shown";
    keepShot(*window, "feedback-refused-light");
    tavrilen::test::runEventsFor(1500);
    EXPECT_TRUE(cloud.api.feedback().isEmpty());

    ASSERT_TRUE(clickAt(*window, email));
    ASSERT_TRUE(keys("ctrl+a"));
    ASSERT_TRUE(type("me@example.com"));
    ASSERT_TRUE(clickAt(*window, send));
    ASSERT_TRUE(waitUntil([&] { return cloud.api.feedback().size() == 1; }, 15000)) << errors().toStdString();
    const QJsonObject query = cloud.api.feedback().at(0);
    EXPECT_EQ(query.value("message").toString(), "Text boxes lose their colour.");
    EXPECT_EQ(query.value("email").toString(), "me@example.com");
    EXPECT_TRUE(query.value("authorized_in").toArray().contains("Tavrilen"));
    EXPECT_FALSE(query.value("device").toObject().isEmpty());
    EXPECT_TRUE(query.value("settings").toObject().contains("Accounts"));
    EXPECT_TRUE(query.contains("activity")); // the logs box is on when the pane shows
    EXPECT_TRUE(query.contains("error"));
    EXPECT_FALSE(query.contains("access_token"));
    const QByteArray body = cloud.api.feedbackBodies().at(0);
    const QByteArray decoded = QByteArray::fromPercentEncoding(QByteArray(body).replace('+', ' '));
    EXPECT_FALSE(decoded.contains(token.toUtf8()));
    EXPECT_FALSE(body.contains(QUrl::toPercentEncoding(token)));
    EXPECT_TRUE(notices.waitFor("Thank you for your feedback")) << notices.describe().toStdString();
    keepShot(*window, "feedback-sent-light");
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace keys_fonts_feedback_smoke
