// What the program maps while it waits in the tray: neither the video viewer's and movie
// player's libraries nor the screen recorder's, the preferences', libcurl's, the keyring's,
// libssh2, Thrift, the sound theme's, GIO, OpenSSL's libcrypto or the image editor's; the
// viewer's and player's are loaded once a movie opens, and then the movie plays; the recorder's
// with the first recording frame; the preferences' with their window; the sound's with the
// first capture that plays one; libcrypto with the first upload that signs; the editor's with
// the first image it shows. The maker's server notices are fetched without TLS coming into the
// waiting program. Nor Qt's SVG icon engine: the tray shows the camera of the program's
// artwork all the same.
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeDesktopPortal.h"
#include "support/FakeMakerApi.h"
#include "support/GuiTrayArtwork.h"
#include "support/HttpsFake.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/TestMovies.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "upload/services/s3/S3SignatureTools.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

namespace tray_footprint_test {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestMovies;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

// The names of the files the process maps.
QStringList mappedFiles(pid_t pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString name = QFileInfo(QString::fromUtf8(line.mid(slash))).fileName();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// Qt Multimedia, the sound server's client and the codecs they bring, and the program's own
// video viewer library and playback module.
const QRegularExpression playerLibrary{
    QStringLiteral("^(libQt6Multimedia|libpulse|libsndfile|libFLAC|libvorbisenc|libopus|libmpg123|libmp3lame|"
                   "libgst|libtavrilen_playback|libtavrilen_viewer)")};

// The screen recorder's library (the recording frame, its settings and the webcam window) and its
// FFmpeg recording module.
const QRegularExpression recorderLibrary{QStringLiteral("^libtavrilen_(recorder|recording)\\.")};

// libcurl and what it brings that nothing else of the program needs, and the program's own curl
// module.
const QRegularExpression transferLibrary{
    QStringLiteral("^(libcurl|libldap|liblber|librtmp|libsasl2|libtavrilen_curl)")};

// libsecret and the program's own keyring module (libgcrypt, which libsecret brings, comes with
// D-Bus's libsystemd anyway).
const QRegularExpression keyringLibrary{QStringLiteral("^(libsecret|libtavrilen_keyring)")};

// libssh2 (SFTP), Thrift (Evernote's note store), libcanberra and its Vorbis, Ogg, TDB and ltdl
// (sound effects), GIO and GObject (other applications' desktop entries), and the program's own
// modules for them.
const QRegularExpression onDemandLibrary{
    QStringLiteral("^(libssh2|libthrift|libcanberra|libvorbis|libogg|libtdb|libltdl|libgio-2|libgobject-2|libtavrilen_("
                   "ssh2|evernote|sound|desktop))")};

// OpenSSL (the digests and signatures, and Qt's TLS back end) and the program's own
// cryptography module.
const QRegularExpression cryptoLibrary{
    QStringLiteral("^(libcrypto\\.so|libssl\\.so|libqopensslbackend|libtavrilen_crypto)")};

// The image editor's library and the engine, OpenGL widgets and printing it brings.
const QRegularExpression editorLibrary{
    QStringLiteral("^(libtavrilen_editor|libvelmora|libQt6OpenGL|libQt6OpenGLWidgets|libQt6PrintSupport)\\.")};

// OpenSSL's TLS library and Qt's TLS back ends: what an HTTPS request of the program itself
// brings (and keeps: OpenSSL cannot be unloaded).
const QRegularExpression tlsLibrary{QStringLiteral("^(libssl\\.|libqopensslbackend|libqcertonlybackend)")};

// The names of the process's threads.
QStringList threadNamesOf(pid_t pid)
{
    QStringList names;
    for (const QFileInfo& task :
         QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// The desktop's pixels in the rectangle, as a screenshot program reads them.
QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ between two pictures of one size.
double changedShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return double(changed) / (a.width() * a.height());
}

class TrayFootprintSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    // Start-up is over once its last step was logged and the steps it put off a second have run.
    static bool startUpOver()
    {
        if (!waitUntil(
                [] {
                    return TavrilenProgram::logNames("activity.log").contains(QStringLiteral("Preparations finished"));
                },
                10000))
            return false;
        tavrilen::test::runEventsFor(1500);
        return true;
    }
    // An install that lacks one of the program's libraries: copies of the others and of its
    // helper, in a folder that takes the build's place for the program started next (with
    // `environment` besides); the folder in `libraries`.
    void installWithout(const QString& missing, QString* libraries, const QStringList& environment = {})
    {
        const QDir built(QFileInfo(QStringLiteral(TAVRILEN_BINARY)).absolutePath() + QStringLiteral("/../lib"));
        *libraries = home + QStringLiteral("/lib");
        ASSERT_TRUE(QDir().mkpath(*libraries));
        for (const QFileInfo& library :
             built.entryInfoList({QStringLiteral("*.so"), QStringLiteral("tavrilen-fetch")}, QDir::Files))
            if (library.fileName() != missing) {
                ASSERT_TRUE(
                    QFile::copy(library.absoluteFilePath(), *libraries + QLatin1Char('/') + library.fileName()));
            }
        program.setExtraEnvironment(environment + QStringList{QStringLiteral("LD_LIBRARY_PATH=") + *libraries});
    }
    // Starts the program in the tray with the libraries of installWithout's folder, and checks it
    // took them from there.
    void startFrom(const QString& libraries)
    {
        startInTray();
        ASSERT_TRUE(startUpOver());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.pid()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        ASSERT_TRUE(maps.readAll().contains((libraries + QStringLiteral("/libtavrilen_core.so")).toUtf8()))
            << "the program did not take its libraries from " << libraries.toStdString();
    }
};

// The program uploading to Amazon S3, an HTTP fake of it here: signature version 2 without SSL,
// so that the body's SHA-256 is signed too. The maker's API is reached over plain HTTP and no
// certificate authority is added, so that nothing but the upload needs OpenSSL.
class TrayFootprintS3Test : public TrayFootprintSmokeTest {
protected:
    void SetUp() override
    {
        TrayFootprintSmokeTest::SetUp();
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
        ASSERT_TRUE(s3.isRunning());
        s3.onPrefix("PUT", "/", [](const tavrilen::test::HttpsFakeRequest&) {
            return tavrilen::test::HttpsFakeReply::json({}, 200);
        });
        // The service's virtual hosts below "localhost" (libcurl takes every such name for this
        // machine); the notice check gets the fake's "not found".
        QUrl endpoint = s3.url();
        endpoint.setHost(QStringLiteral("localhost"));
        environment = {QStringLiteral("TAVRILEN_ENDPOINTS=")
                       + tavrilen::test::HttpsFake::writeEndpointsFile(
                           home + QStringLiteral("/endpoints"),
                           {{TREndpoints::amazonS3, endpoint}, {TREndpoints::makerApi, s3.url(QStringLiteral("/v1"))}},
                           tavrilen::test::HttpsFake::Trust::None)};
        program.setExtraEnvironment(environment);
        TRSecretServiceKeychain keyring;
        TRNotificationCenter center;
        TRSystemScheduler clock;
        TRLogManager log(home + QStringLiteral("/test-logs"), clock);
        TRSettingsManager::Environment parts{TRFolders::settingsDir(),  &center, &log,   nullptr, {}, {}, {}, &keyring,
                                             TRFolders::defaultsFile(), nullptr, nullptr};
        TRSettingsManager settings(parts);
        settings.setDefaultUploadService(4);
        settings.setAfterUploadOpenBrowser(false);
        settings.setShortLinks(false);
        const auto account = settings.accounts()->s3();
        ASSERT_TRUE(account->setAccessKey(accessKey).ok());
        ASSERT_TRUE(account->setSecretKey(secret).ok());
        account->setBucket(QStringLiteral("shots"));
        account->setUseSSL(false);
        account->setSignatureVersion(TRS3Account::SignatureV2);
        account->setIsNull(false);
        settings.flushSettings();
    }
    // A picture handed to the program to upload.
    QString picture() const
    {
        const QString path = home + QStringLiteral("/handed.png");
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 90));
        return image.save(path, "PNG") ? path : QString();
    }
    QList<tavrilen::test::HttpsFakeRequest> puts() const
    {
        QList<tavrilen::test::HttpsFakeRequest> found;
        for (const auto& request : s3.requests())
            if (request.method == QLatin1String("PUT"))
                found << request;
        return found;
    }
    static QByteArray errorLog()
    {
        QFile file(TRFolders::stateDir() + QStringLiteral("/error.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const QString accessKey = QStringLiteral("AKIAFOOTPRINTEXAMPLE");
    const QString secret = QStringLiteral("footprint/secret+key");
    tavrilen::test::HttpsFake s3{tavrilen::test::HttpsFake::Scheme::PlainHttp};
    QStringList environment;
};

TEST_F(TrayFootprintSmokeTest, NoPlayerOrTransferLibraryIsMappedUntilUsedAndAMovieOpenedThenPlays)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    const QString movie = home + "/clip.mp4";
    ASSERT_TRUE(TestMovies::make(movie, 10));
    startInTray();
    ASSERT_TRUE(startUpOver());
    // Open… is offered all the same.
    EXPECT_TRUE(menuEntry("Open…").enabled);
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_ui.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(playerLibrary), QStringList());
    EXPECT_EQ(idle.filter(recorderLibrary), QStringList());
    EXPECT_EQ(idle.filter(transferLibrary), QStringList());

    ASSERT_EQ(program.runOnce({movie}), 0);
    const auto window = program.waitForWindow("clip", 15000);
    ASSERT_TRUE(window.has_value()) << "errors: " << errors().toStdString();
    const QStringList playing = mappedFiles(program.pid());
    EXPECT_TRUE(playing.contains(QStringLiteral("libtavrilen_viewer.so"))) << playing.join(" ").toStdString();
    EXPECT_FALSE(playing.filter(QStringLiteral("libtavrilen_playback")).isEmpty());
    // A movie needs nothing of the recorder.
    EXPECT_EQ(playing.filter(recorderLibrary), QStringList());
    // The movie's picture, above the timeline, before and after its start handle is dragged two
    // seconds in: the player shows the frame there (the test movie's counter has moved on).
    const QPoint origin = TavrilenProgram::clientArea(window->id).topLeft();
    const QRect picture(origin + QPoint(40, 60), QSize(window->geometry.width() - 80, window->geometry.height() - 160));
    ASSERT_TRUE(waitUntil([&] { return !screenArea(picture).isNull(); }, 5000));
    const QImage before = screenArea(picture);
    const QPoint handle = origin + QPoint(64, window->geometry.height() - 20);
    QStringList drag{
        "windowactivate", "--sync", window->id,  "mousemove", QString::number(handle.x()), QString::number(handle.y()),
        "sleep",          "0.2",    "mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        drag << "mousemove" << QString::number(handle.x() + 113 * step / 4) << QString::number(handle.y());
    drag << "mouseup"
         << "1";
    ASSERT_EQ(QProcess::execute("xdotool", drag), 0);
    EXPECT_TRUE(waitUntil([&] { return changedShare(before, screenArea(picture)) > 0.01; }, 10000))
        << "the picture did not move on; errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, AWaitingProgramWithACloudSignInOpensNoKeyringConnection)
{
    // An earlier sign-in left its tokens in the keyring: they are read when an upload needs them
    // (as the cloud drive smoke cases show), not while the program waits in the tray.
    const QJsonObject item{{"access_token", "tray-footprint-access"},
                           {"refresh_token", "tray-footprint-refresh"},
                           {"expires_at", double(QDateTime::currentSecsSinceEpoch() + 3000)},
                           {"email", "someone@example.test"}};
    TRSecretServiceKeychain keychain;
    ASSERT_TRUE(keychain
                    .storeGenericPassword(TRGoogleDriveSignIn::keyringService, TRGoogleDriveSignIn::keyringAccount,
                                          QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)))
                    .ok());

    startInTray();
    ASSERT_TRUE(startUpOver());
    // The keyring's client talks to it from GLib's D-Bus thread, which the first keyring call
    // starts and which stays with its connection.
    const QStringList threads = threadNamesOf(program.pid());
    ASSERT_FALSE(threads.isEmpty());
    EXPECT_FALSE(threads.contains(QStringLiteral("gdbus"))) << threads.join(" ").toStdString();
    // Nor is libsecret mapped before the first keyring call.
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_core.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(keyringLibrary), QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, NoSFTPEvernoteSoundOrDesktopEntryLibraryIsMappedUntilUsedAndACaptureBringsNone)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    ASSERT_TRUE(startUpOver());
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_core.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(onDemandLibrary), QStringList());
    EXPECT_EQ(idle.filter(keyringLibrary), QStringList());

    // The full-screen hot key, sound effects off: the capture is saved and needs none of them.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1)
        << "errors: " << errors().toStdString();
    EXPECT_EQ(mappedFiles(program.pid()).filter(onDemandLibrary), QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, WithSoundEffectsOnTheSoundIsReadyBeforeTheFirstCaptureAndNothingElseComesWithIt)
{
    ASSERT_TRUE(
        TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}, {"sound effects", true}}},
                                        {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    ASSERT_TRUE(startUpOver());
    // Made ready shortly after start, so that the first capture's sound waits for nothing.
    const QStringList ready = mappedFiles(program.pid());
    EXPECT_TRUE(ready.contains(QStringLiteral("libtavrilen_sound.so"))) << ready.join(" ").toStdString();
    EXPECT_FALSE(ready.filter(QRegularExpression(QStringLiteral("^libcanberra\\.so"))).isEmpty())
        << ready.join(" ").toStdString();

    // The full-screen hot key: the shutter sounds (as far as this desktop has sound) and the
    // capture is saved.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1)
        << "errors: " << errors().toStdString();
    // Nothing else came with it.
    EXPECT_EQ(mappedFiles(program.pid())
                  .filter(QRegularExpression(
                      QStringLiteral("^(libssh2|libthrift|libgio-2|libtavrilen_(ssh2|evernote|desktop))"))),
              QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, WithoutItsSoundModuleTheProgramStillCapturesAndTheActivityLogSaysWhy)
{
    QString libraries;
    ASSERT_NO_FATAL_FAILURE(installWithout(QStringLiteral("libtavrilen_sound.so"), &libraries));
    ASSERT_TRUE(
        TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}, {"sound effects", true}}},
                                        {"Advanced", QJsonObject{{"Always Save", true}}}}));
    ASSERT_NO_FATAL_FAILURE(startFrom(libraries));

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1)
        << "errors: " << errors().toStdString();
    const auto told = [] {
        return !TavrilenProgram::logNames("activity.log")
                    .filter(QStringLiteral("No sound effects: The sound library could not be loaded"))
                    .isEmpty();
    };
    EXPECT_TRUE(waitUntil(told, 10000)) << TavrilenProgram::logNames("activity.log").join("\n").toStdString();
    // Still answering: a second capture is saved too.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 2).size(), 2);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintS3Test, NoCryptographyLibraryIsMappedUntilAnUploadSignsAndTheUploadThenArrivesSigned)
{
    startInTray();
    ASSERT_TRUE(startUpOver());
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_core.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(cryptoLibrary), QStringList());

    const QString path = picture();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(program.runOnce({QStringLiteral("--upload"), path}), 0);
    ASSERT_TRUE(waitUntil([&] { return !puts().isEmpty(); }, 20000)) << "errors: " << errors().toStdString();
    const auto put = puts().first();
    // The body's digest and the signature, as this test computes them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(put.body, bytes);
    EXPECT_EQ(put.header("x-amz-content-sha256"), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    S3SignatureTools::Headers signedHeaders;
    for (const char* name : {"Content-Type", "x-amz-date", "x-amz-acl", "x-amz-content-sha256"})
        signedHeaders.insert(QString::fromLatin1(name), QString::fromUtf8(put.header(name)));
    const auto expected = S3SignatureTools::authV2HeaderWithAccessKey(
        accessKey, secret, QStringLiteral("PUT"), {}, signedHeaders, QStringLiteral("/shots") + put.path);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(QString::fromUtf8(put.header("Authorization")), *expected);
    const QStringList signing = mappedFiles(program.pid());
    EXPECT_TRUE(signing.contains(QStringLiteral("libtavrilen_crypto.so"))) << signing.join(" ").toStdString();
    EXPECT_FALSE(signing.filter(QRegularExpression(QStringLiteral("^libcrypto\\.so"))).isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintS3Test, WithoutItsCryptographyModuleAnS3UploadIsToldAsFailedAndNothingGoesOut)
{
    QString libraries;
    ASSERT_NO_FATAL_FAILURE(installWithout(QStringLiteral("libtavrilen_crypto.so"), &libraries, environment));
    ASSERT_NO_FATAL_FAILURE(startFrom(libraries));

    const QString path = picture();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(program.runOnce({QStringLiteral("--upload"), path}), 0);
    EXPECT_TRUE(notices.waitFor("The cryptography library could not be loaded", 20000))
        << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("Upload failed")) << notices.describe().toStdString();
    EXPECT_TRUE(waitUntil([&] { return errorLog().contains("The cryptography library could not be loaded"); }, 5000))
        << errorLog().toStdString();
    // No request without its signature (nor one with an empty one) reached the service.
    tavrilen::test::runEventsFor(1000);
    EXPECT_EQ(puts().size(), 0);
    // The program still answers, and a second upload is told the same.
    notices.clear();
    ASSERT_EQ(program.runOnce({QStringLiteral("--upload"), path}), 0);
    EXPECT_TRUE(notices.waitFor("The cryptography library could not be loaded", 20000))
        << notices.describe().toStdString();
    EXPECT_EQ(puts().size(), 0);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, TheEditorsLibrariesComeWithTheFirstCaptureItShowsAndItsWindowOpens)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Footprint edit"}}}}));
    startInTray();
    ASSERT_TRUE(startUpOver());
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_ui.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(editorLibrary), QStringList());

    // The full-screen hot key with the editor as what follows a capture.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const auto editor = program.waitForWindow("Footprint edit", 15000);
    ASSERT_TRUE(editor.has_value()) << "no editor window; errors: " << errors().toStdString();
    const QStringList editing = mappedFiles(program.pid());
    EXPECT_TRUE(editing.contains(QStringLiteral("libtavrilen_editor.so"))) << editing.join(" ").toStdString();
    EXPECT_TRUE(editing.contains(QStringLiteral("libvelmora.so"))) << editing.join(" ").toStdString();
    EXPECT_FALSE(errors().contains(QStringLiteral("TRImageEditorOnDemand"))) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, WithoutItsEditorLibraryTheUserIsToldOnceAndCapturesGoOn)
{
    QString libraries;
    ASSERT_NO_FATAL_FAILURE(installWithout(QStringLiteral("libtavrilen_editor.so"), &libraries));
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}}}));
    startInTray();
    ASSERT_TRUE(startUpOver());

    // A capture meant for the editor: the user reads why there is no editor, once.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_TRUE(notices.waitFor("The image editor could not be loaded", 15000)) << notices.describe().toStdString();
    // The log is written on its own thread, a moment after the notice.
    EXPECT_TRUE(waitUntil([&] { return errors().contains(QStringLiteral("TRImageEditorOnDemand")); }, 5000))
        << errors().toStdString();
    // A second capture finds the editor missing all the same, and the program still answers its
    // menu.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    tavrilen::test::runEventsFor(1500);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, TheRecordersLibraryComesWithRecordVideoAndItsFrameOpens)
{
    startInTray();
    ASSERT_TRUE(startUpOver());
    // "Record Video" is offered all the same.
    EXPECT_TRUE(menuEntry("Record Video").enabled);
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_ui.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(recorderLibrary), QStringList());

    ASSERT_TRUE(program.clickMenuItem(QStringLiteral("Record Video")));
    ASSERT_TRUE(program.waitForWindow("Record", 15000).has_value())
        << "no recording frame; errors: " << errors().toStdString();
    const QStringList framing = mappedFiles(program.pid());
    EXPECT_TRUE(framing.contains(QStringLiteral("libtavrilen_recorder.so"))) << framing.join(" ").toStdString();
    // Nor does the frame bring the viewer before there is a movie to show.
    EXPECT_FALSE(framing.contains(QStringLiteral("libtavrilen_viewer.so"))) << framing.join(" ").toStdString();
    EXPECT_FALSE(errors().contains(QStringLiteral("TRRecorderOnDemand"))) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// A library of the program left out of the install, and two ways a user asks for what it holds.
struct MissingPartLibrary {
    const char* name; // the case's name
    const char* library;
    // The notice and the error log's origin that tell of it.
    const char* told;
    const char* origin;
    // How the user asks for the part first, and how later (a movie to open at hand).
    std::function<bool(TavrilenProgram& program, const QString& movie)> ask;
    std::function<bool(TavrilenProgram& program, const QString& movie)> askAgain;
};

// A failure names the case.
void PrintTo(const MissingPartLibrary& part, std::ostream* out)
{
    *out << part.name;
}

class TrayFootprintMissingPartTest : public TrayFootprintSmokeTest,
                                     public ::testing::WithParamInterface<MissingPartLibrary> { };

TEST_P(TrayFootprintMissingPartTest, WithoutItsLibraryTheUserIsToldOnceAndCapturesGoOn)
{
    if (!TestMovies::available())
        GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
    const QString movie = home + "/clip.mp4";
    ASSERT_TRUE(TestMovies::make(movie, 4));
    QString libraries;
    ASSERT_NO_FATAL_FAILURE(installWithout(QString::fromLatin1(GetParam().library), &libraries));
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    ASSERT_NO_FATAL_FAILURE(startFrom(libraries));

    const QString told = QString::fromLatin1(GetParam().told);
    const auto timesTold = [&] {
        int count = 0;
        for (const auto& notice : notices.received())
            count += (notice.summary + QLatin1Char(' ') + notice.body).contains(told) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(GetParam().ask(program, movie));
    EXPECT_TRUE(notices.waitFor(told, 15000)) << notices.describe().toStdString();
    // The log is written on its own thread, a moment after the notice.
    EXPECT_TRUE(waitUntil([&] { return errors().contains(QString::fromLatin1(GetParam().origin)); }, 5000))
        << errors().toStdString();

    // Captures go on: the full-screen hot key's capture is saved.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1)
        << "errors: " << errors().toStdString();
    // Asked again, the part is still missing, and the user is not told a second time.
    ASSERT_TRUE(GetParam().askAgain(program, movie));
    tavrilen::test::runEventsFor(2000);
    EXPECT_EQ(timesTold(), 1) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

INSTANTIATE_TEST_SUITE_P(
    RecorderAndViewer, TrayFootprintMissingPartTest,
    ::testing::Values(
        // "Record Video" from the tray menu, then the webcam window, which the same library holds.
        MissingPartLibrary{"Recorder", "libtavrilen_recorder.so", "The screen recorder could not be loaded",
                           "TRRecorderOnDemand",
                           [](TavrilenProgram& program, const QString&) {
                               return program.clickMenuItem(QStringLiteral("Record Video"));
                           },
                           [](TavrilenProgram& program, const QString&) {
                               return program.runOnce({QStringLiteral("--action"), QStringLiteral("Webcam")}) == 0;
                           }},
        // A movie handed to the running program, twice.
        MissingPartLibrary{
            "Viewer", "libtavrilen_viewer.so", "The video viewer could not be loaded", "TRVideoViewerOnDemand",
            [](TavrilenProgram& program, const QString& movie) { return program.runOnce({movie}) == 0; },
            [](TavrilenProgram& program, const QString& movie) { return program.runOnce({movie}) == 0; }}),
    [](const ::testing::TestParamInfo<MissingPartLibrary>& info) { return std::string(info.param.name); });

TEST_F(TrayFootprintSmokeTest, TheServerNoticeChecksAtStartBringNoTLSIntoTheWaitingProgramAndTheNoticeShows)
{
    tavrilen::test::HttpsFake server;
    ASSERT_TRUE(server.isRunning());
    tavrilen::test::FakeMakerApi api{server, "footprint-token"};
    server.on("GET", "/v1/otn", [](const tavrilen::test::HttpsFakeRequest&) {
        const QJsonObject answer{{"result", true},
                                 {"news", QJsonArray{QJsonObject{{"type", "announcement"},
                                                                 {"id", "footprint-1"},
                                                                 {"header", "Footprint news"},
                                                                 {"text", "Nothing to load for this one"}}}}};
        return tavrilen::test::HttpsFakeReply::json(tavrilen::test::replyText(answer));
    });
    // The endpoints file names the fake and the test authority to trust, as in every smoke case
    // that reaches a fake.
    program.setExtraEnvironment(
        {"TAVRILEN_ENDPOINTS=" + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints())});
    const auto noticeRequests = [&server] {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/v1/otn";
        return count;
    };
    startInTray();
    // The check at once and the one 5 seconds later have both been answered.
    ASSERT_TRUE(waitUntil([&] { return noticeRequests() >= 2; }, 30000)) << errors().toStdString();
    const auto notice = program.waitForWindow("Tavrilen", 20000);
    ASSERT_TRUE(notice.has_value()) << "no notice window; errors: " << errors().toStdString();
    tavrilen::test::runEventsFor(1500);

    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_core.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(tlsLibrary), QStringList());
    // Nor was a request made here: no thread of Qt's HTTP connections, and libproxy (which Qt's
    // network library links, so it is always mapped) was never asked for a proxy, which starts
    // the thread Qt runs it on and its configuration.
    const QStringList threads = threadNamesOf(program.pid());
    ASSERT_FALSE(threads.isEmpty());
    EXPECT_EQ(threads.filter(QRegularExpression(QStringLiteral("^(QLibProxyWrap|QNetworkAccess)"))), QStringList())
        << threads.join(" ").toStdString();
    // The notice is still there for the user.
    EXPECT_TRUE(program.waitForWindow("Tavrilen", 1000).has_value());
    EXPECT_EQ(api.problems(), QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

// The desktop's appearance (the portal's colour scheme; none: the palette's, light here) and the
// camera's colour on the panel.
struct TrayPictureCase {
    const char* appearance;
    std::optional<uint> colorScheme;
    bool white;
};

void PrintTo(const TrayPictureCase& test, std::ostream* out)
{
    *out << test.appearance;
}

class TrayPictureSmokeTest : public TrayFootprintSmokeTest, public ::testing::WithParamInterface<TrayPictureCase> { };

TEST_P(TrayPictureSmokeTest, TheWaitingProgramLoadsNoSVGIconEngineAndTheTrayShowsTheCameraOfItsArtwork)
{
    std::optional<tavrilen::test::FakeDesktopPortal> portal;
    if (GetParam().colorScheme) {
        portal.emplace(*GetParam().colorScheme);
        ASSERT_TRUE(portal->start());
    }
    startInTray();
    ASSERT_TRUE(startUpOver());
    // Windows were made at start (the drop zone's edge, the "Drop here" tooltip), none rendered SVG.
    ASSERT_TRUE(program.waitForWindow("Drop here").has_value());
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_ui.so"))) << idle.join(" ").toStdString();
    EXPECT_FALSE(idle.contains(QStringLiteral("libqsvgicon.so"))) << idle.join(" ").toStdString();

    // The panel reads the camera at 64 pixels (and Qt's smaller copy of it) as the program drew
    // it when it rendered its SVG.
    const QImage drawn = tavrilen::test::trayPictureFromArtwork(GetParam().white);
    const QImage expected = drawn.convertToFormat(QImage::Format_ARGB32);
    QList<QImage> offered;
    const auto shown = [&] {
        offered = TestTrayHost::iconPixmaps(program.service());
        return std::any_of(offered.begin(), offered.end(), [&](const QImage& picture) { return picture == expected; });
    };
    EXPECT_TRUE(waitUntil(shown, 5000)) << offered.size() << " pictures, none the camera in its colour";
    for (const QImage& picture : offered) {
        const QImage scaled = QIcon(QPixmap::fromImage(drawn)).pixmap(picture.size()).toImage();
        EXPECT_EQ(picture, scaled.convertToFormat(QImage::Format_ARGB32)) << picture.width() << " px";
    }
    EXPECT_TRUE(program.quitFromMenu());
}

INSTANTIATE_TEST_SUITE_P(Appearances, TrayPictureSmokeTest,
                         ::testing::Values(TrayPictureCase{"light", std::nullopt, false},
                                           TrayPictureCase{"dark", 1u, true}),
                         [](const auto& info) { return std::string(info.param.appearance); });

// The preferences window's library: not mapped before the window is first asked for.
const QRegularExpression preferencesLibrary{QStringLiteral("^libtavrilen_preferences\\.")};

TEST_F(TrayFootprintSmokeTest, ThePreferencesLibraryComesWithTheWindowTheTrayMenuOpens)
{
    startInTray();
    ASSERT_TRUE(startUpOver());
    const QStringList idle = mappedFiles(program.pid());
    ASSERT_TRUE(idle.contains(QStringLiteral("libtavrilen_ui.so"))) << idle.join(" ").toStdString();
    EXPECT_EQ(idle.filter(preferencesLibrary), QStringList());
    // A browser sign-in's answer with no window ever made: no page of it waits for the answer,
    // and the library stays where it is.
    ASSERT_EQ(program.runOnce({QStringLiteral("tvrln://boxcom/auth?state=footprint&code=answer")}), 0);
    tavrilen::test::runEventsFor(1000);
    EXPECT_EQ(mappedFiles(program.pid()).filter(preferencesLibrary), QStringList());
    // Signed out, the maker's account page is its login window, which needs no preferences.
    ASSERT_EQ(program.runOnce({QStringLiteral("tvrln://open_tavrilen_account_settings")}), 0);
    ASSERT_TRUE(program.waitForWindow("Tavrilen Login", 15000).has_value())
        << "no login window; errors: " << errors().toStdString();
    EXPECT_EQ(mappedFiles(program.pid()).filter(preferencesLibrary), QStringList());

    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    ASSERT_TRUE(program.waitForWindow("Tavrilen | General", 15000).has_value())
        << "no preferences window; errors: " << errors().toStdString();
    const QStringList shown = mappedFiles(program.pid());
    EXPECT_TRUE(shown.contains(QStringLiteral("libtavrilen_preferences.so"))) << shown.join(" ").toStdString();
    EXPECT_FALSE(errors().contains(QStringLiteral("TRPreferencesOnDemand"))) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(TrayFootprintSmokeTest, WithoutItsPreferencesLibraryTheUserIsToldOnceAndCapturesGoOn)
{
    QString libraries;
    ASSERT_NO_FATAL_FAILURE(installWithout(QStringLiteral("libtavrilen_preferences.so"), &libraries));
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    ASSERT_NO_FATAL_FAILURE(startFrom(libraries));

    // Preferences… from the tray: the user reads why no window opens.
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    EXPECT_TRUE(notices.waitFor("The preferences could not be loaded", 15000)) << notices.describe().toStdString();
    // The log is written on its own thread, a moment after the notice.
    EXPECT_TRUE(waitUntil([&] { return errors().contains(QStringLiteral("TRPreferencesOnDemand")); }, 5000))
        << errors().toStdString();
    // Asked again, the window is still missing, and the user is not told a second time.
    notices.clear();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    tavrilen::test::runEventsFor(1500);
    EXPECT_FALSE(notices.contains("The preferences could not be loaded")) << notices.describe().toStdString();
    EXPECT_FALSE(program.waitForWindow("Tavrilen | General", 500).has_value());
    // Captures go on: the full-screen hot key saves one.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1)
        << "errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace tray_footprint_test
