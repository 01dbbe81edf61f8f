#include "SettingsConsoleCapture.h"
#include "foundation/TRFolders.h"
#include "foundation/TRNotificationCenter.h"
#include "platform/TRDeviceFacts.h"
#include "platform/TRLoginItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRFontsSettingsItem.h"
#include "settings/TRGeneralSettingItem.h"
#include "settings/TRImageEditorSettingItem.h"
#include "settings/TRLocationsSettingItem.h"
#include "settings/TRSystemAndAppSettingItem.h"
#include "settings/TRVideoSettingItem.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject childObject(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

QJsonObject childWritten(const TRSettingItem& item)
{
    return item.toJSONObject()->toObject();
}

TEST(ChildItems, ImageEditorDefaultsAndRefusals)
{
    TRImageEditorSettingItem item(QStringLiteral("Image Editor"));
    EXPECT_EQ(childWritten(item),
              childObject(R"({"Primitive": "btnEditor_arrow", "Drawing Type": "Solid", "Color": "FF0000",
                                            "Shadow": true, "Line Width": 6, "hightLight": true})"));
    SettingsConsoleCapture console;
    item.setPrimitive(QStringLiteral("btnEditor_star"));
    EXPECT_EQ(item.primitive(), QStringLiteral("btnEditor_arrow"));
    EXPECT_TRUE(console.contains(QStringLiteral("Forbidden value btnEditor_star for key Primitive")));
    item.setPrimitive(QStringLiteral("btnEditor_blur"));
    EXPECT_EQ(item.primitive(), QStringLiteral("btnEditor_blur"));
    item.setLineWidth(-2);
    EXPECT_EQ(item.lineWidth(), -2);
    item.setColor(QColor::fromRgbF(0, 0, 1, 0.5));
    item.fromJSONObject(item.toJSONObject().value());
    EXPECT_EQ(item.color().rgba(), QColor(0, 0, 255).rgba());
}

TEST(ChildItems, GeneralDefaultsAndCodeRanges)
{
    TRGeneralSettingItem item(QStringLiteral("General"), QStringLiteral("/usr/share/applications/viewer.desktop"),
                              nullptr);
    EXPECT_EQ(childWritten(item), childObject(R"({"after screenshot": 0, "sound effects": false, "after upload": 1,
        "open in slack": true, "open in browser": true, "close after upload": true, "short links": false,
        "external image editor": "/usr/share/applications/viewer.desktop", "start at launch": false,
        "slack team name": "", "show hint": true, "show links": "YES", "Google drive links": false,
        "Dropbox links": false})"));

    item.setAfterShot(6);
    EXPECT_EQ(item.afterShot(), 6);
    item.setAfterShot(7);
    item.setAfterShot(255);
    EXPECT_EQ(item.afterShot(), 6);
    item.setAfterUpload(4);
    EXPECT_EQ(item.afterUpload(), 1);

    for (const char* text : {"yes", "Yes", "NO", ""}) {
        SCOPED_TRACE(text);
        item.fromJSONObject(QJsonObject{{QStringLiteral("show links"), QString::fromUtf8(text)}});
        EXPECT_FALSE(item.showLinksForUploadedFile());
    }
    item.setShowLinksForUploadedFile(true);
    EXPECT_EQ(childWritten(item)[QStringLiteral("show links")].toString(), QStringLiteral("YES"));
}

TEST(ChildItems, GeneralPreviousCaptureIsNeverWritten)
{
    TRGeneralSettingItem item(QStringLiteral("General"), QString(), nullptr);
    item.setPrevCropRect(QRectF(1, 2, 3, 4));
    item.setHasPrevCropArea(true);
    item.setPrevCropWindowID(77);
    const QJsonObject object = childWritten(item);
    EXPECT_EQ(object.size(), 14);
    for (const QString& key : object.keys())
        EXPECT_FALSE(key.startsWith(QLatin1String("prev"))) << key.toStdString();

    TRGeneralSettingItem fresh(QStringLiteral("General"), QString(), nullptr);
    fresh.fromJSONObject(object);
    EXPECT_EQ(fresh.prevCropRect(), QRectF());
    EXPECT_FALSE(fresh.hasPrevCropArea());
    EXPECT_EQ(fresh.prevCropWindowID(), 0);
}

TEST(ChildItems, GeneralStartAtLaunchFollowsTheAutostartEntry)
{
    const QString home = tavrilen::test::useFreshHome();
    TRLoginItem login(home + "/autostart/tavrilen.desktop", QStringLiteral("/usr/bin/tavrilen"));
    TRGeneralSettingItem item(QStringLiteral("General"), QString(), &login);

    item.fromJSONObject(childObject(R"({"start at launch": true})"));
    EXPECT_FALSE(item.startAtLaunch()); // no entry: nothing starts at login

    ASSERT_TRUE(login.setEnabled(true));
    item.fromJSONObject(childObject(R"({"start at launch": false})"));
    EXPECT_TRUE(item.startAtLaunch());
}

TEST(ChildItems, GeneralAnnouncesEveryChangeOfStartAtLaunch)
{
    const QString home = tavrilen::test::useFreshHome();
    TRLoginItem login(home + "/autostart/tavrilen.desktop", QStringLiteral("/usr/bin/tavrilen"));
    TRNotificationCenter center;
    QList<QVariantMap> posts;
    center.addObserver(TRNotificationName::startAtLaunch, nullptr,
                       [&](const QString&, const QObject*, const QVariantMap& info) { posts << info; });
    TRGeneralSettingItem item(QStringLiteral("General"), QString(), &login, &center);
    const QVariantMap turnedOn{{QStringLiteral("old"), false}, {QStringLiteral("new"), true}};
    const QVariantMap turnedOff{{QStringLiteral("old"), true}, {QStringLiteral("new"), false}};

    // The autostart check changes the stored flag: that change is announced like any other.
    ASSERT_TRUE(login.setEnabled(true));
    item.fromJSONObject(childObject(R"({"start at launch": false})"));
    EXPECT_EQ(posts, QList<QVariantMap>{turnedOn});
    item.fromJSONObject(childObject(R"({"start at launch": true})"));
    EXPECT_EQ(posts.size(), 1) << "nothing changed";

    item.setStartAtLaunch(true);
    EXPECT_EQ(posts.size(), 1);
    item.setStartAtLaunch(false);
    EXPECT_EQ(posts, (QList<QVariantMap>{turnedOn, turnedOff}));
}

TEST(ChildItems, AdvancedDefaultsRangesAndFormatTables)
{
    TRAdvancedSettingsItem item(QStringLiteral("Advanced"));
    EXPECT_EQ(childWritten(item), childObject(R"({"Image File Format": 1, "JPEG Quality": 100, "Always Save": false,
        "Always Save Movie": true, "Shrink Retina": false, "Video File Format": 0, "GIF Frames per second": 10,
        "GIF Image quality": 100, "ClipboardCopyFlags": 1, "DragAndDropCopyFlags": 7,
        "Filename Template": "%W %Y-%m-%d %H-%M-%S", "Apply template to opened files": false, "icloud actions": 0,
        "Screenshots only": false, "open from clipboard": true, "Drag and drop image format": 0,
        "Copy image format clipboard": 0})"));

    struct Case {
        const char* key;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"JPEG Quality", 40, false},
        {"JPEG Quality", 101, false},
        {"JPEG Quality", 50, true},
        {"JPEG Quality", 100, true},
        {"GIF Frames per second", 0, false},
        {"GIF Frames per second", 31, false},
        {"GIF Frames per second", 1, true},
        {"GIF Frames per second", 30, true},
        {"GIF Image quality", 9, false},
        {"ClipboardCopyFlags", 8, false},
        {"ClipboardCopyFlags", 255, false},
        {"ClipboardCopyFlags", 0, true},
        {"DragAndDropCopyFlags", 8, false},
        {"Image File Format", 3, false},
        {"Video File Format", 2, false},
        {"icloud actions", 4, false},
        {"Copy image format clipboard", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        TRAdvancedSettingsItem fresh(QStringLiteral("Advanced"));
        const QJsonValue before = childWritten(fresh).value(QString::fromUtf8(c.key));
        fresh.fromJSONObject(QJsonObject{{QString::fromUtf8(c.key), c.value}});
        const QJsonValue after = childWritten(fresh).value(QString::fromUtf8(c.key));
        EXPECT_EQ(after, c.accepted ? QJsonValue(c.value) : before);
    }

    EXPECT_EQ(TRAdvancedSettingsItem::imageFileExtensionForType(0), QStringLiteral("jpg"));
    EXPECT_EQ(TRAdvancedSettingsItem::imageFileExtensionForType(1), QStringLiteral("png"));
    EXPECT_FALSE(TRAdvancedSettingsItem::imageFileExtensionForType(2).has_value());
    EXPECT_EQ(TRAdvancedSettingsItem::videoFileExtensionForType(1), QStringLiteral("gif"));
    EXPECT_EQ(TRAdvancedSettingsItem::videoMimeForType(0), QStringLiteral("video/mp4"));
    EXPECT_EQ(TRAdvancedSettingsItem::imageFileExtensionsForType(0).size(), 4);
    item.setImageFileFormat(0);
    EXPECT_EQ(item.imageMime(), QStringLiteral("image/jpeg"));
}

TEST(ChildItems, AppearanceAndVideoDefaults)
{
    TRAppearanceSettingItem appearance(QStringLiteral("Appearance"));
    EXPECT_EQ(childWritten(appearance), childObject(R"({"Show Tooltip": true, "Show Magnifier": true,
        "Highlight Windows": true, "Window Shadow": true, "Realtime Crop": true, "Show Startup Tooltip": true,
        "Lite Mode": false, "Show tooltip editor": true, "Show animation progress": false,
        "Simple share window": false, "Upload button type": 0, "shot on click": true, "Image shadow": false})"));
    appearance.setUploadButtonType(3);
    EXPECT_EQ(appearance.uploadButtonType(), 0);

    TRVideoSettingItem video(QStringLiteral("Video"));
    EXPECT_EQ(childWritten(video),
              childObject(R"({"Capture Mouse Clicks": true, "Capture Mouse Cursor": true, "Framerate": 60})"));
    for (int fps : {4, 61})
        video.setFramerate(fps);
    EXPECT_EQ(video.framerate(), 60u);
    video.setFramerate(5);
    EXPECT_EQ(video.framerate(), 5u);
    video.setQuality(QStringLiteral("high"));
    video.setFullscreenSettingsWindowRect(QRectF(1, 2, 3, 4));
    EXPECT_TRUE(childWritten(video).contains(QStringLiteral("Quality")));
    EXPECT_TRUE(childWritten(video).contains(QStringLiteral("Fullscreen Settings Window Rect")));
}

TEST(ChildItems, VideoRunStateNeverReachesTheFile)
{
    TRVideoSettingItem video(QStringLiteral("Video"));
    video.setRecordingWindowRect(QRectF(5, 5, 50, 50));
    video.setIsRecordingFullscreen(true);
    const QJsonObject object = childWritten(video);
    EXPECT_FALSE(object.contains(QStringLiteral("Recording Window Rect")));
    EXPECT_FALSE(object.contains(QStringLiteral("Is Recording Fullscreen")));

    TRVideoSettingItem restarted(QStringLiteral("Video"));
    restarted.fromJSONObject(
        childObject(R"({"Recording Window Rect": {"origin": {"x": 1, "y": 1}, "size": {"width": 9, "height": 9}}})"));
    EXPECT_EQ(restarted.recordingWindowRect(), QRectF());
    EXPECT_FALSE(restarted.isRecordingFullscreen());
}

TEST(ChildItems, FontsSlotsFollowTheFile)
{
    TRFontsSettingsItem fonts(QStringLiteral("Fonts"));
    EXPECT_EQ(fonts.fonts()[0], QStringLiteral("DroidSans-Bold"));
    EXPECT_EQ(fonts.fonts()[1], QStringLiteral("DroidSansFallback"));

    fonts.fromJSONObject(QJsonObject{});
    EXPECT_TRUE(fonts.getCurrentPathes().isEmpty());
    EXPECT_EQ(childWritten(fonts), QJsonObject{});

    fonts.fromJSONObject(childObject(R"({"fonts0": "Main", "fontsPathes0": "", "fonts2": "Extra",
                                         "fontsPathes2": "/fonts/extra.ttf", "fontsPathes1": 5})"));
    EXPECT_EQ(fonts.getCurrentPathes(), QStringList{QStringLiteral("/fonts/extra.ttf")});
    EXPECT_FALSE(fonts.fontsPathes()[1].has_value());

    SettingsConsoleCapture console;
    fonts.fromJSONObject(QJsonValue(3));
    EXPECT_TRUE(console.contains(QStringLiteral("JSON Object as NSDictionary = nil!")));
    EXPECT_EQ(fonts.fonts()[2], QStringLiteral("Extra"));

    fonts.setFonts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    fonts.setDefaultSettings();
    EXPECT_EQ(fonts.fonts()[0], QStringLiteral("DroidSans-Bold"));
    EXPECT_EQ(fonts.fonts()[3], QStringLiteral("D"));
}

TEST(ChildItems, FontsFindTheInstalledFontFiles)
{
    const QString home = tavrilen::test::useFreshHome();
    const QString folder = home + "/.local/share/tavrilen/fonts";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "/DroidSansFallback.ttf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TRFontsSettingsItem fonts(QStringLiteral("Fonts"));
    EXPECT_EQ(fonts.fontsPathes()[1], file.fileName());
    EXPECT_EQ(childWritten(fonts)[QStringLiteral("fontsPathes1")].toString(), file.fileName());
}

TEST(ChildItems, LaunchCounterStopsAtFour)
{
    TRSystemAndAppSettingItem item(QStringLiteral("System and App Info"));
    EXPECT_EQ(childWritten(item),
              (QJsonObject{{QStringLiteral("Launch Count"), 0},
                           {QStringLiteral("Current Version"), TRSystemAndAppSettingItem::runningVersion()},
                           {QStringLiteral("Prev version"), QStringLiteral("0")}}));
    int changes = 0;
    std::vector<std::pair<bool, bool>> rateStates;
    for (int i = 0; i < 5; ++i) {
        changes += item.updateLaunchCounter() ? 1 : 0;
        rateStates.emplace_back(item.isTimeToShowRatePopup(), item.isTimeToRate());
    }
    EXPECT_EQ(item.launchCount(), 4u);
    EXPECT_EQ(changes, 4);
    const std::vector<std::pair<bool, bool>> expected{
        {false, false}, {false, false}, {true, true}, {false, true}, {false, true}};
    EXPECT_EQ(rateStates, expected);
}

TEST(ChildItems, AnOlderFileGetsTheRunningVersion)
{
    TRSystemAndAppSettingItem item(QStringLiteral("System and App Info"));
    item.fromJSONObject(childObject(R"({"Current Version": "0.0.1", "Prev version": "0.0.0", "Launch Count": 3,
                                       "Rated Version": "0.0.1"})"));
    EXPECT_EQ(item.currentVersion(), TRSystemAndAppSettingItem::runningVersion());
    EXPECT_EQ(item.prevVersion(), QStringLiteral("0.0.0"));
    EXPECT_EQ(item.launchCount(), 3u);
    EXPECT_EQ(item.ratedVersion(), QStringLiteral("0.0.1"));
}

TEST(ChildItems, DeviceDescriptionFromFacts)
{
    TRDeviceFacts facts;
    facts.osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    facts.kernelRelease = QStringLiteral("6.1.0-18-amd64");
    facts.hostName = QStringLiteral("desk");
    facts.memoryBytes = 8589934591ull;
    facts.graphics = {QStringLiteral("i915 8086:9BC4"), QStringLiteral("Display:DELL 2560x1440")};
    facts.cpuBrand = QStringLiteral("Intel(R) Core(TM) i7");
    facts.drives = {{QStringLiteral("root"), 100}, {QStringLiteral("data"), 200}};
    const QJsonObject object = TRSystemAndAppSettingItem::deviceObjectFrom(facts, QStringLiteral("1.2.3"));
    EXPECT_EQ(object, childObject(R"({"os": "Linux: Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64",
        "hardware": {"device_model": "Linux Computer", "name": "desk", "memory": "7 GB",
                     "gpu": "Display:DELL 2560x1440   i915 8086:9BC4", "cpu": "Intel(R) Core(TM) i7",
                     "drives": "Name:data Size:200   Name:root Size:100"},
        "app_version": "1.2.3"})"));
    facts.memoryBytes = 16ull << 30;
    EXPECT_EQ(
        TRSystemAndAppSettingItem::deviceObjectFrom(facts, {})[QStringLiteral("hardware")][QStringLiteral("memory")],
        QStringLiteral("16 GB"));
}

TEST(ChildItems, LocationsNameTheDesktopFolders)
{
    const QString home = tavrilen::test::useFreshHome();
    TRLocationsSettingItem item(QStringLiteral("Locations"), home + "/.config/Tavrilen");
    EXPECT_EQ(item.homeDir(), home);
    EXPECT_EQ(item.settingsDir(), home + "/.config/Tavrilen");
    EXPECT_EQ(item.tmpDir(), home + "/.cache/Tavrilen/tmp");
    EXPECT_EQ(item.defaultSaveDir(), home + "/Pictures/Tavrilen");
    EXPECT_EQ(item.movieDir(), home + "/Videos/Tavrilen");
    EXPECT_EQ(item.downloadsDir(), home + "/Downloads/Tavrilen");
    EXPECT_EQ(childWritten(item), (QJsonObject{{QStringLiteral("Save Directory"), home + "/Pictures/Tavrilen"}}));

    item.fromJSONObject(QJsonObject{{QStringLiteral("Save Directory"), QStringLiteral("/data/shots")}});
    EXPECT_EQ(item.saveDir()->string(), QStringLiteral("/data/shots"));
    EXPECT_EQ(item.defaultSaveDir(), home + "/Pictures/Tavrilen");
    EXPECT_FALSE(QFileInfo::exists(item.tmpDir()));
}

TEST(ChildItems, ThumbnailFolderIsCreatedUnlessAFileStandsThere)
{
    const QString home = tavrilen::test::useFreshHome();
    TRLocationsSettingItem item(QStringLiteral("Locations"), home + "/.config/Tavrilen");
    {
        SettingsConsoleCapture console;
        EXPECT_EQ(item.thumbImagesDir(), TRFolders::thumbsDir());
        EXPECT_TRUE(QFileInfo(TRFolders::thumbsDir()).isDir());
        EXPECT_TRUE(console.contains(QStringLiteral("Creating folder")));
    }
    tavrilen::test::useFreshHome();
    const QString thumbs = TRFolders::thumbsDir();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(thumbs).path()));
    QFile blocker(thumbs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(item.thumbImagesDir(), thumbs);
    EXPECT_TRUE(QFileInfo(thumbs).isFile());
}

} // namespace
