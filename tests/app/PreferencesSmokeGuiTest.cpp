// The preferences window of the shipped program, opened as a user opens it: from the tray menu,
// by the commands of a second start, and moved between its panes by its toolbar.
#include "support/EventWaits.h"
#include "support/FakeDesktopPortal.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

// The toolbar's buttons share the 532-point row evenly (8 points of margin, 2 between them).
const QStringList toolbar{"General", "Advanced", "Interface", "Hotkeys", "Fonts", "Account", "Feedback"};
const QMap<QString, int> paneHeights{{"Account", 12 * 37}, {"General", 248}, {"Interface", 244},
                                     {"Hotkeys", 520},      {"Fonts", 237},   {"Feedback", 304}};

class PreferencesSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static bool clickAt(const TavrilenProgram::Window& window, const QPoint& point)
    {
        return QProcess::execute("xdotool", {"mousemove", "--window", window.id, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "1"})
               == 0;
    }
    static QPoint buttonCentre(const QString& label) { return QPoint(8 + int(toolbar.indexOf(label)) * 74 + 36, 32); }
    QStringList windowNames() const
    {
        QStringList names;
        for (const auto& window : program.windows())
            names << window.name;
        return names;
    }
    int preferencesWindows() const { return int(windowNames().filter(QRegularExpression("^Tavrilen \\| ")).size()); }
    // A point of the toolbar's own background, and one of the pane's (its lower right corner).
    static inline const QPoint toolbarCorner{2, 2};
    static QPoint paneCorner(const QImage& window) { return QPoint(window.width() - 3, window.height() - 3); }
    static int lightness(const QImage& image, const QPoint& point) { return QColor(image.pixel(point)).lightness(); }
    // The window's own content, wherever the window manager has put it.
    static QImage shot(const TavrilenProgram::Window& window)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(WId(window.id.toULongLong()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PreferencesSmokeTest, TheTrayOpensTheOneWindowAndItsToolbarShowsEveryPane)
{
    startInTray();
    EXPECT_FALSE(disabledMenuLabels().contains("Preferences…")) << disabledMenuLabels().join(", ").toStdString();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    auto window = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(window.has_value()) << windowNames().join(", ").toStdString();
    EXPECT_EQ(window->geometry.size(), QSize(532, paneHeights.value("General") + 64));

    // Asked again: the same window comes to the front, never a second one.
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    tavrilen::test::runEventsFor(1000);
    EXPECT_EQ(preferencesWindows(), 1) << windowNames().join(", ").toStdString();

#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
#endif
    for (const QString& label : toolbar.mid(1) + QStringList{"General"}) {
        ASSERT_TRUE(clickAt(*window, buttonCentre(label)));
        const auto shown = program.waitForWindow("Tavrilen | " + label);
        ASSERT_TRUE(shown.has_value()) << label.toStdString() << ": " << windowNames().join(", ").toStdString();
        // The accounts pane is as high as its column of twelve services, the others as their rows;
        // the Advanced pane's height depends on how its tips wrap.
        if (label == "Advanced")
            EXPECT_GE(shown->geometry.height(), 500 + 64);
        else
            EXPECT_EQ(shown->geometry.size(), QSize(532, paneHeights.value(label, 372) + 64)) << label.toStdString();
        window = shown;
        tavrilen::test::runEventsFor(300);
        const QImage light = shot(*shown);
        EXPECT_EQ(light.size(), shown->geometry.size()) << label.toStdString() << ": what the window shows";
        EXPECT_GT(lightness(light, toolbarCorner), 160) << label.toStdString() << ": the toolbar is light";
        EXPECT_GT(lightness(light, paneCorner(light)), 160) << label.toStdString() << ": the pane is light";
#ifdef TAVRILEN_TEST_ARTIFACTS
        light.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-" + label.toLower() + "-light.png");
#endif
    }
    EXPECT_EQ(preferencesWindows(), 1) << windowNames().join(", ").toStdString();

    // The Account pane, then the Amazon S3 row (fifth from the top): the frame's title strip
    // changes from the maker's page to the S3 page.
    ASSERT_TRUE(clickAt(*window, buttonCentre("Account")));
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Account").has_value());
    tavrilen::test::runEventsFor(500);
    window = program.waitForWindow("Tavrilen | Account");
    ASSERT_TRUE(window.has_value());
    // The frame's title row, under the toolbar on the right of the service column.
    const QRect titleRow(118, 64, 414, 60);
    const QImage before = shot(*window).copy(titleRow);
    ASSERT_TRUE(clickAt(*window, QPoint(59, 64 + 4 * 37 + 18)));
    EXPECT_TRUE(waitUntil([&] { return shot(*window).copy(titleRow) != before; }, 5000))
        << "the S3 page's frame did not show";
#ifdef TAVRILEN_TEST_ARTIFACTS
    shot(*window).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-account-s3-light.png");
#endif
    // Quit with the window open ends the program (the window does not refuse the quit's close).
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(PreferencesSmokeTest, TheCommandsOfASecondStartOpenTheWindowAtTheirPanes)
{
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Preferences"}), 0);
    ASSERT_TRUE(program.waitForWindow("Tavrilen | General", 20000).has_value())
        << windowNames().join(", ").toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Contact Support"}), 0);
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Feedback").has_value())
        << windowNames().join(", ").toStdString() << "; ended: " << program.waitForExit(100)
        << "; errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_EQ(preferencesWindows(), 1) << windowNames().join(", ").toStdString();
    EXPECT_TRUE(program.quitFromMenu()) << "status " << program.waitForExit(5000) << " errors: "
                                        << TavrilenProgram::logNames("error.log").join(", ").toStdString();
}

TEST_F(PreferencesSmokeTest, OnADarkDesktopEveryPaneIsDrawnDark)
{
    // The desktop says "prefer dark" through its settings portal, as GNOME or KDE do.
    tavrilen::test::FakeDesktopPortal portal(1);
    ASSERT_TRUE(portal.start()) << "the settings portal's name is taken on the test's bus";
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    auto window = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(window.has_value()) << windowNames().join(", ").toStdString();
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
#endif
    for (const QString& label : toolbar.mid(1) + QStringList{"General"}) {
        ASSERT_TRUE(clickAt(*window, buttonCentre(label)));
        const auto shown = program.waitForWindow("Tavrilen | " + label);
        ASSERT_TRUE(shown.has_value()) << label.toStdString() << ": " << windowNames().join(", ").toStdString();
        window = shown;
        tavrilen::test::runEventsFor(300);
        const QImage dark = shot(*shown);
        EXPECT_LT(lightness(dark, toolbarCorner), 100) << label.toStdString() << ": the toolbar is dark";
        EXPECT_LT(lightness(dark, paneCorner(dark)), 100) << label.toStdString() << ": the pane is dark";
#ifdef TAVRILEN_TEST_ARTIFACTS
        dark.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-" + label.toLower() + "-dark.png");
#endif
    }
    // The Account pane on the Amazon S3 page, and on Dropbox's in the cloud services' frame.
    ASSERT_TRUE(clickAt(*window, buttonCentre("Account")));
    window = program.waitForWindow("Tavrilen | Account");
    ASSERT_TRUE(window.has_value());
    tavrilen::test::runEventsFor(500);
    const struct {
        int row; // from the top of the service column
        const char* name;
    } pages[] = {{4, "s3"}, {6, "dropbox"}};
    for (const auto& page : pages) {
        ASSERT_TRUE(clickAt(*window, QPoint(59, 64 + page.row * 37 + 18)));
        tavrilen::test::runEventsFor(800);
        const QImage dark = shot(*window);
        // The frame side's background, right under the toolbar.
        EXPECT_LT(lightness(dark, QPoint(200, 64 + 4)), 100) << page.name;
#ifdef TAVRILEN_TEST_ARTIFACTS
        dark.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-account-" + page.name + "-dark.png");
#endif
    }
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
