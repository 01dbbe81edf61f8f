// The General, Advanced and Appearance panes of the shipped program, used with the real pointer
// and keyboard: the running program follows each change at once (the next capture's action,
// format and name, the next selection's magnifier), "Reset all settings" asks first and leaves no
// account's secret in the desktop's keyring, and the settings inspector opens from the window.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/SelectionOverlayWait.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <functional>

namespace preferences_panes_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

const QStringList paneButtons{"General", "Advanced", "Interface", "Hotkeys", "Fonts", "Account", "Feedback"};

class PreferencesPanesSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static bool clickAt(const TavrilenProgram::Window& window, const QPoint& point)
    {
        const bool ok = QProcess::execute("xdotool", {"mousemove", "--window", window.id, QString::number(point.x()),
                                                      QString::number(point.y()), "sleep", "0.2", "click", "1"})
                        == 0;
        tavrilen::test::runEventsFor(400);
        return ok;
    }
    static bool keys(const QStringList& sequence)
    {
        for (const QString& key : sequence) {
            if (!TavrilenProgram::pressKeys(key))
                return false;
            tavrilen::test::runEventsFor(250);
        }
        return true;
    }
    static bool type(const QString& text)
    {
        const bool ok = QProcess::execute("xdotool", {"type", "--delay", "40", text}) == 0;
        tavrilen::test::runEventsFor(300);
        return ok;
    }
    // Opens the preferences from the tray and switches to the pane of the toolbar's label.
    std::optional<TavrilenProgram::Window> openPane(const QString& label)
    {
        if (!program.clickMenuItem("Preferences…"))
            return std::nullopt;
        // The window opens at the pane it was left at.
        std::optional<TavrilenProgram::Window> window;
        waitUntil(
            [&] {
                for (const auto& shown : program.windows())
                    if (shown.name.startsWith("Tavrilen | "))
                        window = shown;
                return window.has_value();
            },
            10000);
        if (!window || window->name == "Tavrilen | " + label)
            return window;
        clickAt(*window, QPoint(8 + int(paneButtons.indexOf(label)) * 74 + 36, 32));
        return program.waitForWindow("Tavrilen | " + label);
    }
    static QJsonObject settingsFile()
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    static QJsonValue stored(const QString& section, const QString& key)
    {
        return settingsFile().value(section).toObject().value(key);
    }
    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static void keepShot(const QRect& area, const QString& name)
    {
#ifdef TAVRILEN_TEST_ARTIFACTS
        QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
        tavrilen::test::runEventsFor(300);
        shot(area).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-preferences-panes-" + name + ".png");
#endif
    }
    static QString errors()
    {
        return TavrilenProgram::logNames("error.log").join(", ");
    }
};

// The pane's rows in the window (the toolbar is 64 high; the panes are 532 wide): the
// after-capture pop-up, and in the Advanced pane the format pop-up and the template field,
// whose places from the top do not depend on the tips' wrapping.
const QPoint panesAfterCapturePopup(330, 64 + 6 + 16);
const QPoint panesImageFormatPopup(310, 64 + 12 + 16);
const QPoint panesTemplateField(361, 64 + 362 + 11);

TEST_F(PreferencesPanesSmokeTest, TheNextCaptureFollowsTheActionFormatAndNameChosenInThePanes)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    auto window = openPane("General");
    ASSERT_TRUE(window.has_value());
    keepShot(window->geometry, "general");

    // "Save screenshot", the item under "Open Tavrilen editor".
    ASSERT_TRUE(clickAt(*window, panesAfterCapturePopup));
    ASSERT_TRUE(keys({"Down", "Return"}));
    EXPECT_TRUE(waitUntil([] { return stored("General", "after screenshot").toInt(-1) == 1; }, 6000))
        << QJsonDocument(settingsFile()).toJson().toStdString();

    window = openPane("Advanced");
    ASSERT_TRUE(window.has_value());
    keepShot(window->geometry, "advanced");
    // JPEG, the item above PNG; then a template of the user's.
    ASSERT_TRUE(clickAt(*window, panesImageFormatPopup));
    ASSERT_TRUE(keys({"Up", "Return"}));
    ASSERT_TRUE(clickAt(*window, panesTemplateField));
    ASSERT_TRUE(keys({"ctrl+a"}));
    ASSERT_TRUE(type("Panes %Y"));
    EXPECT_TRUE(waitUntil(
        [] {
            return stored("Advanced", "Image File Format").toInt(-1) == 0
                   && stored("Advanced", "Filename Template").toString() == "Panes %Y";
        },
        6000))
        << QJsonDocument(settingsFile()).toJson().toStdString();

    // The full-screen hot key: saved, as JPEG, under the new name, without a restart.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.jpg", 1, 15000);
    ASSERT_EQ(saved.size(), 1) << "errors: " << errors().toStdString() << "; in the folder: "
                               << QDir(TRFolders::defaultSaveDir()).entryList().join(", ").toStdString();
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), QString("Panes %1.jpg").arg(QDate::currentDate().year()));
    EXPECT_EQ(QImageReader(saved[0]).format(), "jpeg");
    EXPECT_EQ(QImage(saved[0]).size(), QGuiApplication::primaryScreen()->size());
    EXPECT_TRUE(program.quitFromMenu());
}

// Accounts whose secrets are in the desktop's keyring, as the account pages store them.
class PreferencesResetSmokeTest : public PreferencesPanesSmokeTest {
protected:
    void SetUp() override
    {
        PreferencesPanesSmokeTest::SetUp();
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
    }
    // Runs the step on the settings of the folder given, with the real keyring.
    static void withSettings(const QString& folder, const std::function<void(TRSettingsManager&)>& step)
    {
        TRSecretServiceKeychain keyring;
        TRNotificationCenter center;
        TRSystemScheduler clock;
        TRLogManager log(TRFolders::stateDir(), clock);
        TRSettingsManager settings(
            {folder, &center, &log, nullptr, {}, {}, {}, &keyring, TRFolders::defaultsFile(), nullptr, nullptr});
        step(settings);
    }
    // Every item of the program's in the desktop's keyring, with its secret.
    static QString keyringItems()
    {
        QString all;
        for (const char* schema : {"org.tavrilen.Password", "org.tavrilen.InternetPassword"})
            all += tavrilen::test::secretTool({"search", "--all", "--unlock", "xdg:schema", schema});
        return all;
    }
};

TEST_F(PreferencesResetSmokeTest, ResetAllAsksFirstThenEverySettingIsBackAndNoAccountsSecretStaysInTheKeyring)
{
    withSettings(TRFolders::settingsDir(), [](TRSettingsManager& s) {
        ASSERT_TRUE(s.accounts()->ftp()->setHost(QString("ftp.example")).ok());
        ASSERT_TRUE(s.accounts()->ftp()->setUserName(QString("me")).ok());
        ASSERT_TRUE(s.accounts()->ftp()->setPassword(QString("ftp-smoke-secret")).ok());
        ASSERT_TRUE(s.accounts()->s3()->setAccessKey(QString("AKIASMOKE")).ok());
        ASSERT_TRUE(s.accounts()->s3()->setSecretKey(QString("s3-smoke-secret")).ok());
        ASSERT_TRUE(s.accounts()->yandexDisk()->setUserName(QString("ya")).ok());
        ASSERT_TRUE(s.accounts()->yandexDisk()->setAccessToken(QString("yandex-smoke-token")).ok());
        // Configured, as their pages leave them.
        s.accounts()->ftp()->setIsNull(false);
        s.accounts()->s3()->setIsNull(false);
        s.accounts()->yandexDisk()->setIsNull(false);
        s.setAfterShot(0);
        s.advanced()->setFilenameTemplate("Mine %Y");
        s.flushSettings();
    });
    // A key of the user's own for full-screen captures: Super+Alt+6.
    {
        QFile file(TRFolders::settingsDir() + "/settings.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject tree = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject keys = tree.value("Tavrilen Hotkeys").toObject();
        keys.insert("Capture Fullscreen",
                    QJsonObject{{"Code", 22}, {"Mask", 0x80000 | 0x40000}, {"Characters", "6"}, {"Active", true}});
        tree.insert("Tavrilen Hotkeys", keys);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(tree).toJson());
    }
    const QString before = keyringItems();
    ASSERT_EQ(before.count("label = "), 3) << before.toStdString();
    ASSERT_TRUE(before.contains("s3-smoke-secret"));

    startInTray();
    // The user's key captures (into the editor, whose capture is its "last image").
    const QString last = TRFolders::stateDir() + "/last image.png";
    ASSERT_TRUE(TavrilenProgram::pressKeys("super+alt+6"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(last); }, 10000)) << "the user's key did not capture";
    // The capture shows in the editor before the user goes on.
    ASSERT_TRUE(program.waitForWindow(QString("Mine %1").arg(QDate::currentDate().year()), 20000).has_value())
        << "the capture did not open in the editor";
    auto window = openPane("Advanced");
    ASSERT_TRUE(window.has_value());
    // From the template field, two tabs reach "Reset all settings".
    ASSERT_TRUE(clickAt(*window, panesTemplateField));
    ASSERT_TRUE(keys({"Tab", "Tab", "space"}));
    auto question = program.waitForWindow("Reset all settings", 20000);
    ASSERT_TRUE(question.has_value()) << "nothing was asked";
    keepShot(question->geometry, "reset-question");
    // Escape: nothing happens. (The question holds the window's clicks until it is gone.)
    ASSERT_TRUE(keys({"Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !program.waitForWindow("Reset all settings", 200).has_value(); }, 10000));
    tavrilen::test::runEventsFor(2500);
    EXPECT_EQ(stored("Advanced", "Filename Template").toString(), "Mine %Y");
    EXPECT_EQ(keyringItems(), before);

    // Asked again and agreed (Tab from Cancel to Reset): everything is reset, and the user is told.
    ASSERT_TRUE(clickAt(*window, panesTemplateField));
    ASSERT_TRUE(keys({"Tab", "Tab", "space"}));
    ASSERT_TRUE(program.waitForWindow("Reset all settings", 20000).has_value());
    ASSERT_TRUE(keys({"Tab", "space"}));
    EXPECT_TRUE(
        waitUntil([] { return stored("Advanced", "Filename Template").toString() == "%W %Y-%m-%d %H-%M-%S"; }, 8000))
        << QJsonDocument(settingsFile()).toJson().toStdString();
    EXPECT_EQ(keyringItems(), QString()) << "left in the keyring: " << keyringItems().toStdString();
    ASSERT_TRUE(keys({"Return"}));

    // The keys are the first ones again in the running program: Super+Alt+6 no longer captures,
    // Ctrl+Alt+6 does (its capture is the editor's "last image").
    QFile::remove(last);
    ASSERT_TRUE(TavrilenProgram::pressKeys("super+alt+6"));
    tavrilen::test::runEventsFor(2500);
    EXPECT_FALSE(QFile::exists(last)) << "the old key still captures";
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(last); }, 10000))
        << errors().toStdString()
        << "; activity: " << TavrilenProgram::logNames("activity.log").join(", ").toStdString();
    EXPECT_TRUE(program.quitFromMenu()) << errors().toStdString();
}

TEST_F(PreferencesPanesSmokeTest, TheMagnifierOfTheNextSelectionFollowsItsBox)
{
    startInTray();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The area around the pointer while a selection runs.
    const QPoint pointer(300, 500);
    const QRect around(pointer - QPoint(180, 180), QSize(360, 360));
    // The column of the overlay's cross in a shot of the area: darker than both of its glowing
    // neighbours on most rows (the magnifier and its readout cover a third at most).
    auto crossColumn = [](const QImage& image) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            int rows = 0;
            for (int y = 0; y < image.height(); ++y) {
                const int grey = qGray(image.pixel(x, y));
                rows += grey < qGray(image.pixel(x - 1, y)) && grey < qGray(image.pixel(x + 1, y));
            }
            if (rows > image.height() * 3 / 4)
                return x;
        }
        return -1;
    };
    // The area once the overlay has drawn itself for the pointer at x (its cross there) and
    // shows the same in two shots running.
    auto shownFor = [&](int x, QImage* image) {
        QImage last;
        return waitUntil(
            [&] {
                const QImage now = shot(around);
                const bool steady = now == last && crossColumn(now) == x - around.x();
                last = now;
                if (steady)
                    *image = now;
                return steady;
            },
            10000);
    };
    auto overlayShown = [&] {
        for (const TavrilenProgram::Window& shown : program.windows())
            if (shown.geometry.size() == screen)
                return true;
        return false;
    };
    auto selectionShot = [&]() -> QImage {
        if (!TavrilenProgram::pressKeys("ctrl+alt+5") || !tavrilen::test::waitForSelectionOverlay(program, screen))
            return {};
        // A move away and back: the overlay draws for where the pointer is now, not where it was.
        QImage image;
        QProcess::execute("xdotool", {"mousemove", QString::number(pointer.x() + 3), QString::number(pointer.y())});
        const bool moved = shownFor(pointer.x() + 3, &image);
        QProcess::execute("xdotool", {"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
        const bool back = moved && shownFor(pointer.x(), &image);
        if (!back)
            ADD_FAILURE() << "the overlay did not draw itself at the pointer; its cross is at x "
                          << around.x() + crossColumn(shot(around));
        TavrilenProgram::pressKeys("Escape");
        EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }, 10000)) << "Escape left the overlay";
        return back ? image : QImage();
    };
    // The preferences closed, as the next selection would otherwise show them.
    auto closePreferences = [&] {
        return keys({"ctrl+w"})
               && waitUntil([&] { return !program.waitForWindow("Tavrilen | Interface", 100).has_value(); }, 5000);
    };
    auto differing = [](const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    };
    const QImage withMagnifier = selectionShot();
    ASSERT_FALSE(withMagnifier.isNull());

    auto window = openPane("Interface");
    ASSERT_TRUE(window.has_value());
    keepShot(window->geometry, "appearance");
    // "Show magnifier", the second box of the crop group (y 190 from the pane's bottom, 244 high).
    ASSERT_TRUE(clickAt(*window, QPoint(198, 64 + 244 - 190 - 9)));
    EXPECT_TRUE(waitUntil([] { return stored("Appearance", "Show Magnifier") == QJsonValue(false); }, 6000))
        << QJsonDocument(settingsFile().value("Appearance").toObject()).toJson().toStdString();
    ASSERT_TRUE(closePreferences());

    const QImage without = selectionShot();
    ASSERT_FALSE(without.isNull());
    // The magnifier is 120 points square: that much of the area changed.
    EXPECT_GT(differing(withMagnifier, without), 120 * 60);

    window = openPane("Interface");
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(clickAt(*window, QPoint(198, 64 + 244 - 190 - 9)));
    EXPECT_TRUE(waitUntil([] { return stored("Appearance", "Show Magnifier") == QJsonValue(true); }, 6000));
    ASSERT_TRUE(closePreferences());
    const QImage again = selectionShot();
    ASSERT_FALSE(again.isNull());
    EXPECT_LT(differing(withMagnifier, again), differing(withMagnifier, without) / 4);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(PreferencesPanesSmokeTest, StartTavrilenWritesAndRemovesTheAutostartEntry)
{
    startInTray();
    const QString autostart = qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/tavrilen.desktop";
    ASSERT_FALSE(QFile::exists(autostart));
    auto window = openPane("General");
    ASSERT_TRUE(window.has_value());
    // "Start Tavrilen", 45 points above the pane's bottom (the pane is 248 high).
    const QPoint startBox(198, 64 + 248 - 45 - 9);
    ASSERT_TRUE(clickAt(*window, startBox));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(autostart); }, 3000));
    EXPECT_TRUE(waitUntil([] { return stored("General", "start at launch") == QJsonValue(true); }, 6000));
    ASSERT_TRUE(clickAt(*window, startBox));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(autostart); }, 3000));
    EXPECT_TRUE(waitUntil([] { return stored("General", "start at launch") == QJsonValue(false); }, 6000));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(PreferencesPanesSmokeTest, CtrlShiftIInThePreferencesOpensTheSettingsInspector)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Filename Template", "Inspected %Y"}}}}));
    startInTray();
    auto window = openPane("General");
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(clickAt(*window, QPoint(20, 64 + 200)));
    ASSERT_TRUE(keys({"ctrl+shift+i"}));
    const auto inspector = program.waitForWindow("Tavrilen Settings Inspector", 5000);
    ASSERT_TRUE(inspector.has_value());
    EXPECT_EQ(inspector->geometry.size(), QSize(600, 600));
    keepShot(inspector->geometry, "inspector");
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace preferences_panes_smoke
