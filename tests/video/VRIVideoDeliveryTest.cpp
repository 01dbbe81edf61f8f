// The viewer's deliveries over the real file manager and movie module, on generated movies:
// which files go out, where the working files live, and when a fresh recording is removed.
#include "video/VRIVideoDelivery.h"

#include "foundation/TRUserAlerts.h"
#include "image/TRFileManager.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using tavrilen::test::TestMovies;
using tavrilen::test::waitUntil;

namespace {

class DeliveryAlerts final : public TRUserAlerts {
public:
    void showProblem(const QString& title, const QString&, const QString&) override { shown << title; }
    QStringList shown;
};

int deliveryModeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class VRIVideoDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = TestMovies::shared("source.mp4", 3);
        if (source.isEmpty())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make test movies (tools/deps)";
        moviesDir = home.path() + "/Movies";
        QDir().mkpath(moviesDir);
        // Each test gets its own copy: a fresh recording may be removed.
        movie = moviesDir + "/Recording.mp4";
        ASSERT_TRUE(QFile::copy(source, movie));
        VRIVideoDelivery::Environment environment;
        environment.files = &TRFileManager::instance();
        environment.alerts = &alerts;
        environment.objects = TRUploadObject::Environment::shared();
        environment.moviesDir = [this] { return moviesDir; };
        environment.gifFPS = [] { return 5; };
        environment.gifQuality = [] { return 50; };
        environment.alwaysSaveMovie = [this] { return alwaysSave; };
        delivery = std::make_unique<VRIVideoDelivery>(environment);
    }

    VRIVideoDelivery::Request request(double start, double end, int format) const
    {
        return VRIVideoDelivery::Request{movie, start, end, format, QStringLiteral("My clip")};
    }
    // The item of a delivery, once it is ready (none when it never came).
    std::shared_ptr<TRUploadObject> generate(const VRIVideoDelivery::Request& what)
    {
        std::shared_ptr<TRUploadObject> made;
        bool done = false;
        delivery->generateUploadObject(what, [&](const std::shared_ptr<TRUploadObject>& object) {
            made = object;
            done = true;
        });
        waitUntil([&] { return done || !alerts.shown.isEmpty(); }, 60000);
        return made;
    }

    QString source;
    QTemporaryDir home;
    QString moviesDir;
    QString movie;
    bool alwaysSave = false;
    DeliveryAlerts alerts;
    std::unique_ptr<VRIVideoDelivery> delivery;
};

TEST_F(VRIVideoDeliveryTest, AWholeMp4GoesAsTheMovieItselfAndAPartOrAGifAsAPrivateWorkingFileOfItsOwn)
{
    delivery->movieOpened(movie, false);
    const auto whole = generate(request(0, 1, 0));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->filepath(), movie);
    EXPECT_EQ(whole->title(), "My clip.mp4");
    EXPECT_TRUE(whole->fromVideoEditor());

    QStringList working;
    for (const auto& what : {request(0.2, 0.8, 0), request(0, 1, 1), request(0, 1, 1)}) {
        const auto object = generate(what);
        ASSERT_TRUE(object) << alerts.shown.join(", ").toStdString();
        working << object->filepath();
        EXPECT_TRUE(object->fromVideoEditor());
        EXPECT_EQ(object->title(), what.format == 1 ? "My clip.gif" : "My clip.mp4");
        // Never a shared, fixed name in the system's temporary folder.
        EXPECT_FALSE(object->filepath().startsWith(QDir::tempPath() + "/capture"));
        EXPECT_EQ(deliveryModeOf(QFileInfo(object->filepath()).absolutePath()), 0700)
            << object->filepath().toStdString();
    }
    EXPECT_EQ(QSet<QString>(working.begin(), working.end()).size(), 3) << working.join(", ").toStdString();
    EXPECT_NEAR(TestMovies::duration(working[0]), 1.8, 0.05);
    EXPECT_EQ(TestMovies::probe(working[1], "stream=codec_name"), "gif");
    EXPECT_EQ(TestMovies::probe(working[1], "stream=width").toInt(), 160);

    // Each goes once its own upload reported its finish; notices of other files change nothing.
    for (const QString& path : working)
        delivery->awaitUpload(
            TRUploadObject::initWithFilepath(path, "My clip.gif", TRUploadObject::Environment::shared()));
    EXPECT_FALSE(delivery->videoUploadFinish(home.path() + "/someone-else.mp4", false));
    EXPECT_TRUE(QFileInfo::exists(working[0]));
    EXPECT_TRUE(delivery->videoUploadFinish(working[0], false));
    EXPECT_FALSE(QFileInfo::exists(working[0]));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(working[0]).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(working[1]));
}

TEST_F(VRIVideoDeliveryTest, AFreshRecordingGoesOnlyOnceEveryUploadOfItReportedItsOwnFinish)
{
    struct Case {
        const char* what;
        bool alwaysSave;
        bool visibleAtNotice;
        bool removedAtNotice;
    };
    for (const Case& c : {Case{"hidden", false, false, true}, Case{"visible", false, true, false},
                          Case{"kept by the settings", true, false, false}}) {
        SCOPED_TRACE(c.what);
        if (!QFileInfo::exists(movie)) {
            ASSERT_TRUE(QFile::copy(source, movie));
        }
        alwaysSave = c.alwaysSave;
        delivery->movieOpened(movie, true);
        delivery->viewerShown();
        const auto object = generate(request(0, 0.5, 0));
        ASSERT_TRUE(object);
        delivery->awaitUpload(object);
        delivery->viewerHidden();
        EXPECT_TRUE(QFileInfo::exists(movie)) << "removed while its upload runs";
        // Any other upload's finish is not ours.
        EXPECT_FALSE(delivery->videoUploadFinish(home.path() + "/other.gif", c.visibleAtNotice));
        EXPECT_TRUE(QFileInfo::exists(movie));
        EXPECT_TRUE(delivery->videoUploadFinish(object->filepath(), c.visibleAtNotice));
        EXPECT_EQ(!QFileInfo::exists(movie), c.removedAtNotice);
        if (c.visibleAtNotice) {
            delivery->viewerHidden();
            EXPECT_FALSE(QFileInfo::exists(movie)) << "the next hide removes it";
        }
    }
}

TEST_F(VRIVideoDeliveryTest, ADropThatIsStillBeingWrittenKeepsTheRecordingUntilTheFileIsComplete)
{
    delivery->movieOpened(movie, true);
    delivery->viewerShown();
    const QString target = home.path() + "/dropped/My clip.gif";
    QDir().mkpath(home.path() + "/dropped");
    std::optional<QString> written;
    bool done = false;
    delivery->saveToPath(request(0, 1, 1), target, 50, 5, [&](const std::optional<QString>& path) {
        written = path;
        done = true;
    });
    // The drag-out window reports the drop at once; the export still reads the movie.
    delivery->dragAndDropHide();
    EXPECT_TRUE(QFileInfo::exists(movie));
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    ASSERT_EQ(written, target);
    EXPECT_GT(QFileInfo(target).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(movie)) << "removed once the file was complete";

    // A failed write keeps the recording and tells the user.
    ASSERT_TRUE(QFile::copy(source, movie));
    delivery->movieOpened(movie, true);
    delivery->viewerShown();
    done = false;
    delivery->saveToPath(request(0, 1, 1), home.path() + "/missing-folder/x.gif", 50, 5,
                         [&](const std::optional<QString>& path) {
                             written = path;
                             done = true;
                         });
    delivery->dragAndDropHide();
    ASSERT_TRUE(waitUntil([&] { return done; }, 60000));
    EXPECT_FALSE(written.has_value());
    EXPECT_TRUE(QFileInfo::exists(movie));
    EXPECT_EQ(alerts.shown.size(), 1);
}

TEST_F(VRIVideoDeliveryTest, AGifThatCannotBeMadeIsReportedAndNothingIsHandedOn)
{
    QFile text(movie);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("not a movie");
    text.close();
    delivery->movieOpened(movie, false);
    EXPECT_FALSE(generate(request(0, 1, 1)));
    EXPECT_EQ(alerts.shown, QStringList{"GIF not made"});
    EXPECT_EQ(delivery->currentProgress().activeRequestsNumber, 0);
}

} // namespace
