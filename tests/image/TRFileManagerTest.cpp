#include "FileManagerFixture.h"
#include "image/TRImage.h"
#include "settings/TRSettingsManager.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

namespace {
class TRFileManagerTest : public ::testing::Test, public FileManagerFixture {
protected:
    static QImage decoded(const QByteArray& data) { return QImage::fromData(data); }
    static bool isPng(const QByteArray& data) { return data.startsWith("\x89PNG\r\n\x1a\n"); }
    static bool isJpeg(const QByteArray& data) { return data.startsWith("\xFF\xD8\xFF"); }
};

int fileModeOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Limits the process's address space to what it uses now plus the headroom, while it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(qint64 headroomBytes)
    {
        ::getrlimit(RLIMIT_AS, &m_saved);
        std::ifstream status("/proc/self/status");
        std::string key;
        qint64 kilobytes = 0;
        while (status >> key)
            if (key == "VmSize:" && status >> kilobytes)
                break;
        rlimit tight = m_saved;
        tight.rlim_cur = rlim_t(kilobytes * 1024 + headroomBytes);
        m_active = kilobytes > 0 && ::setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &m_saved); }
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};

// Makes every write beyond the size fail, the way a full disk does, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};
} // namespace

TEST_F(TRFileManagerTest, SavingOneTitleThriceNumbersTheCopies)
{
    const TRImage image(noisyImage(64, 48));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const auto path = files->saveImage(image, "Shot");
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(QFileInfo(*path).absolutePath(), saveDir);
        names << QFileInfo(*path).fileName();
        const QImage back = decoded(readAll(*path));
        EXPECT_EQ(back.size(), QSize(64, 48));
    }
    EXPECT_EQ(names, (QStringList{"Shot.png", "Shot(1).png", "Shot(2).png"}));
    EXPECT_EQ(namesIn(saveDir), (QStringList{"Shot(1).png", "Shot(2).png", "Shot.png"})) << "no temporary file is left";
    EXPECT_EQ(files->getPathForPrevImageWithName("Shot", 1), saveDir + "/Shot.png");
    EXPECT_EQ(files->getPathForPrevImageWithName("Shot", 0), saveDir + "/Shot.jpg");
    EXPECT_EQ(files->getPathForPrevImageWithName("Shot", 2), saveDir + "/Shot.png");
    EXPECT_EQ(files->getPathForPrevImageWithName("///", 1), saveDir + "/sanitized_name.png");
}

TEST_F(TRFileManagerTest, TheSmallerEncodingIsKeptAndNamedByWhatItIs)
{
    // Flat colour: PNG is far smaller. Noise: JPEG is.
    struct Case {
        QImage image;
        int format;
        QString suffix;
    };
    const Case cases[] = {{flatImage(300, 200), 1, ".png"}, {noisyImage(300, 200), 0, ".jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix.toStdString());
        const TRImage image(c.image);
        const TRImageData both = files->dataFromImage(image, 2, 90, false);
        const auto png = files->dataFromImage(image, 1, 90, false).data;
        const auto jpeg = files->dataFromImage(image, 0, 90, false).data;
        ASSERT_TRUE(both.data && png && jpeg);
        EXPECT_EQ(both.format, c.format);
        EXPECT_EQ(*both.data, c.format == 1 ? *png : *jpeg);
        EXPECT_EQ(both.data->size(), std::min(png->size(), jpeg->size()));

        advanced->setImageFileFormat(2);
        const auto path = files->saveImage(image, "Both");
        ASSERT_TRUE(path.has_value());
        EXPECT_TRUE(path->endsWith(c.suffix)) << path->toStdString();
        const QByteArray saved = readAll(*path);
        EXPECT_TRUE(c.format == 1 ? isPng(saved) : isJpeg(saved));
    }
}

TEST_F(TRFileManagerTest, ATieKeepsTheJpeg)
{
    // Find an image and quality whose PNG and JPEG have the same length.
    for (unsigned quality = 50; quality <= 100; quality += 10) {
        for (int noisy = 0; noisy < 1024; ++noisy) {
            QImage pixels = flatImage(32, 32, QColor(120, 130, 140));
            QRandomGenerator random(1);
            for (int i = 0; i < noisy; ++i)
                pixels.setPixel(i % 32, i / 32, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
            const TRImage image(pixels);
            const auto png = files->dataFromImage(image, 1, quality, false).data;
            const auto jpeg = files->dataFromImage(image, 0, quality, false).data;
            ASSERT_TRUE(png && jpeg);
            if (png->size() != jpeg->size())
                continue;
            const TRImageData both = files->dataFromImage(image, 2, quality, false);
            EXPECT_EQ(both.format, 0);
            EXPECT_EQ(both.data, jpeg);
            return;
        }
    }
    FAIL() << "no image with equally long encodings was found";
}

TEST_F(TRFileManagerTest, TheJpegQualitySettingChangesTheFile)
{
    const TRImage image(noisyImage(200, 150));
    advanced->setJpegQuality(50);
    const auto low = files->saveImage(image, "Q", 0);
    advanced->setJpegQuality(100);
    const auto high = files->saveImage(image, "Q", 0);
    ASSERT_TRUE(low && high);
    EXPECT_TRUE(low->endsWith("Q.jpg"));
    EXPECT_TRUE(high->endsWith("Q(1).jpg"));
    EXPECT_TRUE(isJpeg(readAll(*low)));
    EXPECT_LT(readAll(*low).size() * 2, readAll(*high).size());
    EXPECT_EQ(files->dataFromImage(image, 0), files->dataFromImage(image, 0, 100, false).data);
}

TEST_F(TRFileManagerTest, TitlesNeverEscapeTheFolderNorReplaceAFile)
{
    const auto laughs = [](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString::fromUcs4(U"\U0001F600", 1);
        return text;
    };
    const QString outside = home + "/Pictures/escape.png";
    writeFile(outside, "keep");
    writeFile(saveDir + "/ab.png", "keep");
    struct Case {
        QString title;
        QString expected;
    };
    const Case cases[] = {
        {"a/b", "ab(1).png"},
        {"../escape", "escape.png"},
        {"../../../../../../tmp/x", "tmpx.png"},
        {"..", "sanitized_name.png"},
        {".", "sanitized_name(1).png"},
        {".hidden", "hidden.png"},
        {QString("nul") + QChar(0) + "byte", "nulbyte.png"},
        {"line\nbreak\ttab", "linebreaktab.png"},
        {"  spaced  ", "spaced.png"},
        {"C:\\dir*?|\"<>%name", "Cdirname.png"},
        {"", "sanitized_name(2).png"},
        {QString(300, 'x'), QString(200, 'x') + ".png"},
        {QString(300, QChar(0x0416)), QString(100, QChar(0x0416)) + ".png"}, // two bytes each
        {laughs(60), laughs(50) + ".png"}, // four bytes each, never cut in half
    };
    const TRImage image(flatImage(8, 8));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const auto path = files->saveImage(image, c.title);
        ASSERT_TRUE(path.has_value());
        const QFileInfo info(*path);
        EXPECT_EQ(info.absolutePath(), saveDir);
        EXPECT_EQ(info.canonicalPath(), QFileInfo(saveDir).canonicalFilePath());
        EXPECT_LE(info.fileName().toUtf8().size(), 255);
        EXPECT_FALSE(info.fileName().startsWith('.'));
        EXPECT_EQ(info.fileName(), c.expected);
    }
    EXPECT_EQ(readAll(outside), "keep");
    EXPECT_EQ(readAll(saveDir + "/ab.png"), "keep");
    EXPECT_EQ(namesIn(home + "/Pictures"), (QStringList{"Tavrilen", "escape.png"}));
}

TEST_F(TRFileManagerTest, PastTheNumberedNamesATimeStampIsUsed)
{
    writeFile(saveDir + "/Shot.png", "0");
    for (int n = 1; n <= 255; ++n)
        writeFile(saveDir + QString("/Shot(%1).png").arg(n), QByteArray::number(n));
    const TRImage image(flatImage(8, 8));
    const auto first = files->saveImage(image, "Shot");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QFileInfo(*first).fileName(), "Shot 2024-05-05 07-08-09.png");
    const auto second = files->saveImage(image, "Shot");
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(QRegularExpression("^Shot 2024-05-05 07-08-09-[0-9A-Za-z]{5}\\.png$")
                    .match(QFileInfo(*second).fileName())
                    .hasMatch())
        << second->toStdString();
    EXPECT_EQ(readAll(saveDir + "/Shot.png"), "0");
    for (int n = 1; n <= 255; ++n)
        ASSERT_EQ(readAll(saveDir + QString("/Shot(%1).png").arg(n)), QByteArray::number(n));
}

TEST_F(TRFileManagerTest, WhenTheDefaultFolderCannotBeWrittenTheSaveFailsAndSaysWhy)
{
    writeFile(home + "/Pictures", "a file where the default folder's parent belongs");
    TRError error;
    EXPECT_FALSE(files->saveImage(TRImage(flatImage(8, 8)), "Shot", 1, &error).has_value());
    EXPECT_EQ(error.code, TRFileManager::WriteFailed);
    EXPECT_TRUE(error.description.contains(saveDir)) << error.description.toStdString();
    ASSERT_FALSE(errorReasons().isEmpty());
    EXPECT_TRUE(errorReasons().first().startsWith("The image was not saved")) << errorReasons().first().toStdString();
}

TEST_F(TRFileManagerTest, ALinkInTheWayIsNeitherFollowedNorReplaced)
{
    QDir().mkpath(saveDir);
    const QString target = home + "/elsewhere.png";
    ASSERT_TRUE(QFile::link(target, saveDir + "/Shot.png")); // dangling: "exists" says no
    const auto path = files->saveImage(TRImage(flatImage(8, 8)), "Shot");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).fileName(), "Shot(1).png");
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(saveDir + "/Shot.png").isSymLink());
}

TEST_F(TRFileManagerTest, ImagesThatCannotBeEncodedAreErrorsNotFiles)
{
    struct Case {
        std::shared_ptr<TRImage> image;
        int format;
        int code;
    };
    const Case cases[] = {
        {std::make_shared<TRImage>(), 1, TRFileManager::EmptyImage},
        {std::make_shared<TRImage>(QSizeF(100, 100)), 0, TRFileManager::EmptyImage},
        {std::make_shared<TRImage>(QImage()), 2, TRFileManager::EmptyImage},
        {std::make_shared<TRImage>(flatImage(8, 8)), 3, TRFileManager::UnknownFormat},
        {std::make_shared<TRImage>(flatImage(8, 8)), -1, TRFileManager::UnknownFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TRError error;
        const TRImageData data = files->dataFromImage(*c.image, c.format, 90, false, &error);
        EXPECT_FALSE(data.data.has_value());
        EXPECT_EQ(data.format, c.format);
        EXPECT_EQ(error.domain, TRFileManager::errorDomain);
        EXPECT_EQ(error.code, c.code);

        TRError saveError;
        EXPECT_FALSE(files->saveImage(*c.image, "Broken", c.format, &saveError).has_value());
        EXPECT_EQ(saveError.code, c.code);
        EXPECT_FALSE(files->saveImageAtPath(*c.image, saveDir + "/Broken.png", c.format).has_value());
        EXPECT_FALSE(files->saveSystemTmpImage(*c.image, "Broken", c.format).has_value());
    }
    EXPECT_TRUE(namesIn(saveDir).isEmpty());
    EXPECT_TRUE(namesIn(tmpDir).isEmpty());
    ASSERT_FALSE(errorReasons().isEmpty());
    EXPECT_TRUE(errorReasons().first().startsWith("The image was not encoded")) << errorReasons().first().toStdString();
}

TEST_F(TRFileManagerTest, RunningOutOfMemoryIsAnErrorNeverAFile)
{
    // Far more than any memory the process has set aside: every encoding must fail.
    QImage pixels(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(pixels.bits()), pixels.sizeInBytes() / 4);
    const TRImage huge(pixels);
    for (const int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        TRImageData data;
        TRError error;
        std::optional<QString> path;
        {
            const AddressSpaceLimit limit(4 << 20);
            ASSERT_TRUE(limit.active());
            data = files->dataFromImage(huge, format, 100, false, &error);
            path = files->saveImage(huge, "Huge", format);
        }
        EXPECT_FALSE(data.data.has_value());
        EXPECT_EQ(error.code, TRFileManager::EncodingFailed);
        EXPECT_FALSE(path.has_value());
    }
    EXPECT_TRUE(namesIn(saveDir).isEmpty());
    ASSERT_FALSE(errorReasons().isEmpty());
    EXPECT_TRUE(errorReasons().first().startsWith("The image was not")) << errorReasons().first().toStdString();
}

TEST_F(TRFileManagerTest, AFullDiskLeavesTheOldFileAndNoPartialOne)
{
    const TRImage image(noisyImage(300, 300));
    const QString existing = saveDir + "/Kept.png";
    writeFile(existing, "previous");
    {
        const FileSizeLimit limit(1024);
        TRError error;
        EXPECT_FALSE(files->saveImageAtPath(image, existing, 1, 90, false, &error).has_value());
        EXPECT_EQ(error.code, TRFileManager::WriteFailed);
        EXPECT_FALSE(files->saveImage(image, "New", 1).has_value());
        EXPECT_FALSE(files->saveData(QByteArray(4096, 'x'), existing).has_value());
        EXPECT_FALSE(files->saveSystemTmpImage(image, "New", 1).has_value());
    }
    EXPECT_EQ(readAll(existing), "previous");
    EXPECT_EQ(namesIn(saveDir), QStringList{"Kept.png"});
    for (const QString& folder : namesIn(tmpDir))
        EXPECT_TRUE(namesIn(tmpDir + "/" + folder).isEmpty()) << folder.toStdString();
    EXPECT_FALSE(errorReasons().isEmpty());

    // With room again the same calls write whole files.
    const auto replaced = files->saveImageAtPath(image, existing, 1);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(decoded(readAll(existing)).size(), QSize(300, 300));
}

TEST_F(TRFileManagerTest, TemporaryImagesGetPrivateFoldersOfTheirOwn)
{
    const TRImage image(flatImage(16, 16));
    const auto first = files->saveSystemTmpImage(image, "Shot", 1);
    EXPECT_EQ(fileModeOf(handedOutDir), 0700);
    // Something standing under the bare title in the folder is left alone.
    ASSERT_TRUE(QFile::link(home + "/victim", handedOutDir + "/Shot.png"));
    const auto second = files->saveSystemTmpImage(image, "Shot", 1);
    const auto third = files->saveTmpImage(image, "../Shot", 0);
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(fileModeOf(tmpDir), 0700);
    for (const auto& [path, folder] : {std::pair{*first, handedOutDir}, {*second, handedOutDir}, {*third, tmpDir}}) {
        SCOPED_TRACE(path.toStdString());
        const QFileInfo info(path);
        EXPECT_EQ(QFileInfo(info.absolutePath()).absolutePath(), folder);
        EXPECT_EQ(fileModeOf(info.absolutePath()), 0700);
        EXPECT_FALSE(decoded(readAll(path)).isNull());
    }
    EXPECT_EQ(QFileInfo(*first).fileName(), "Shot.png");
    EXPECT_EQ(QFileInfo(*third).fileName(), "Shot.jpg");
    EXPECT_FALSE(QFileInfo::exists(home + "/victim"));
}

TEST_F(TRFileManagerTest, DataAndTextFilesMakeTheirFoldersAndReplaceWhole)
{
    const QString path = home + "/deep/er/notes";
    ASSERT_EQ(files->saveText(QString::fromUtf8("Привет"), path), std::optional<QString>(path));
    EXPECT_EQ(files->readTextAtPath(path), std::optional<QString>(QString::fromUtf8("Привет")));
    ASSERT_TRUE(files->saveData("second", path).has_value());
    EXPECT_EQ(files->readDataAtPath(path), std::optional<QByteArray>("second"));
    EXPECT_EQ(namesIn(home + "/deep/er"), QStringList{"notes"});

    writeFile(home + "/latin1.txt", "caf\xE9");
    EXPECT_FALSE(files->readTextAtPath(home + "/latin1.txt").has_value());
    EXPECT_FALSE(files->readDataAtPath(home + "/absent").has_value());

    writeFile(home + "/blocker", "file");
    EXPECT_FALSE(files->saveData("x", home + "/blocker/inside.txt").has_value());
    EXPECT_FALSE(files->createDirsForPath(home + "/blocker/sub/file.png"));
    ASSERT_FALSE(errorReasons().isEmpty());
    EXPECT_TRUE(errorReasons().first().startsWith("Could not create the folder " + home + "/blocker/sub"));
    EXPECT_EQ(log->errorLog().first().toObject().value("Name").toString(), TRFileManager::errorDomain);

    EXPECT_TRUE(files->createDirsForPath(home + "/made/for/file.png"));
    EXPECT_TRUE(QFileInfo(home + "/made/for").isDir());
    EXPECT_FALSE(QFileInfo::exists(home + "/made/for/file.png"));
    EXPECT_TRUE(files->createDirsForPath(home + "/made/folder"));
    EXPECT_TRUE(QFileInfo(home + "/made/folder").isDir());
}

TEST_F(TRFileManagerTest, PreviewsAndTheRetinaSettingShrinkDensePixels)
{
    QImage dense = noisyImage(200, 100);
    dense.setDevicePixelRatio(2.0);
    const TRImage image(dense, QSizeF(100, 50));
    const TRImageData preview = files->dataFromIPreviewmage(image);
    ASSERT_TRUE(preview.data.has_value());
    EXPECT_EQ(preview.format, 1);
    EXPECT_TRUE(isPng(*preview.data));
    EXPECT_EQ(decoded(*preview.data).size(), QSize(100, 50));

    EXPECT_EQ(decoded(*files->dataFromImage(image, 1)).size(), QSize(200, 100));
    advanced->setShrinkRetina(true);
    EXPECT_EQ(decoded(*files->dataFromImage(image, 1)).size(), QSize(100, 50));
    advanced->setImageFileFormat(0);
    EXPECT_TRUE(isJpeg(*files->dataFromImage(image)));
}

TEST_F(TRFileManagerTest, MimeTypesComeFromTheName)
{
    struct Case {
        QString path;
        std::optional<QString> mime;
    };
    const Case cases[] = {
        {"/x/a.png", "image/png"},
        {"/x/a.JPG", "image/jpeg"},
        {"/x/movie.mp4", "video/mp4"},
        {"/x/anim.gif", "image/gif"},
        {"/x/clip.swf.zzq", "application/x-shockwave-flash"},
        {"/x/blob.unknownext", "application/octet-stream"},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRFileManager::mimeForPath(c.path), c.mime) << c.path.toStdString();

    EXPECT_TRUE(TRFileManager::isMimeImage("image/png"));
    EXPECT_FALSE(TRFileManager::isMimeImage("image/gif"));
    EXPECT_FALSE(TRFileManager::isMimeImage("video/mp4"));
    EXPECT_TRUE(TRFileManager::isMimeVideo("video/mp4"));
    EXPECT_FALSE(TRFileManager::isMimeVideo("video/quicktime"));
    EXPECT_FALSE(TRFileManager::isMimeVideo("audio/mp4"));
}

TEST_F(TRFileManagerTest, CleaningRemovesEveryEntryAndReportsWhatStayed)
{
    const QString folder = home + "/clean";
    EXPECT_TRUE(files->cleanDirectory(folder));
    EXPECT_EQ(activities().first(), "Directory " + folder + " doesn't exist");

    const QString kept = home + "/kept.txt";
    writeFile(kept, "outside");
    writeFile(folder + "/a.png", "a");
    writeFile(folder + "/.hidden", "h");
    writeFile(folder + "/sub/deeper/b.png", "b");
    ASSERT_TRUE(QFile::link(kept, folder + "/link"));
    ASSERT_TRUE(QFile::link(home, folder + "/home-link"));
    EXPECT_TRUE(files->cleanDirectory(folder));
    EXPECT_EQ(activities().first(), "Cleaned all 5 files");
    EXPECT_TRUE(namesIn(folder).isEmpty());
    EXPECT_EQ(readAll(kept), "outside");

    // One entry that cannot be removed: as root an immutable file, else a locked folder.
    for (const char* name : {"1", "2", "3", "4"})
        writeFile(folder + "/" + name, "x");
    const QString stuck = folder + "/stuck";
    writeFile(stuck + "/inner", "x");
    int fd = -1;
    if (::geteuid() == 0) {
        fd = ::open(QFile::encodeName(stuck + "/inner").constData(), O_RDONLY);
        int flags = 0;
        if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0
            || (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
            if (fd >= 0)
                ::close(fd);
            GTEST_SKIP() << "this file system cannot make a file that root cannot remove";
        }
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(stuck).constData(), 0500), 0);
    }
    const bool cleaned = files->cleanDirectory(folder);
    if (fd >= 0) {
        int flags = 0;
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
    } else {
        ::chmod(QFile::encodeName(stuck).constData(), 0700);
    }
    EXPECT_FALSE(cleaned);
    EXPECT_EQ(activities().first(), "Cleaned 4/5 files. See error log for details");
    ASSERT_FALSE(errorReasons().isEmpty());
    EXPECT_TRUE(errorReasons().first().startsWith("Could not remove " + stuck)) << errorReasons().first().toStdString();
    EXPECT_EQ(namesIn(folder), QStringList{"stuck"});
    EXPECT_TRUE(activities().contains("Attempt to clean directory " + folder));
}

// The folder a save panel chose ("Save Directory") is where the next panel opens; it never
// moves the saves made without a panel, whatever it holds.
TEST(FileManagerShared, SavesWithoutAPanelGoToTheDefaultFolderWhateverFolderAPanelChose)
{
    const QString home = tavrilen::test::useFreshHome();
    TRSettingsManager& settings = TRSettingsManager::instance();
    const QString before = settings.saveDir();
    // The default folder of the program's file manager, made before this test's home.
    const QString defaultFolder = settings.defaultSaveDir();
    FileManagerFixture::writeFile(home + "/plain-file", "x");
    QDir().mkpath(home + "/Desktop");
    const QStringList chosen{home + "/Desktop", home + "/a/b/Shots/", home + "/plain-file/Shots", "Shots", QString()};
    const TRImage image(FileManagerFixture::flatImage(8, 8));
    for (const QString& folder : chosen) {
        SCOPED_TRACE(folder.toStdString());
        settings.setSaveDir(folder);
        const auto path = TRFileManager::instance().saveImage(image, "Shared");
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(QFileInfo(*path).absolutePath(), defaultFolder);
        EXPECT_EQ(TRFileManager::instance().getPathForPrevImageWithName("Shared", 1), defaultFolder + "/Shared.png");
        QFile::remove(*path);
    }
    settings.setSaveDir(before);
    EXPECT_TRUE(FileManagerFixture::namesIn(home + "/Desktop").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home + "/a"));
}

namespace {
void setLastChange(const QString& path, const QDateTime& when)
{
    const struct timeval times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}
} // namespace

TEST_F(TRFileManagerTest, HandedOutFilesOutliveTheStartUpCleaningAndGoOnlyWhenAWeekOld)
{
    // Files other programs were given (the external editor may hold one for days).
    const TRImage image(flatImage(16, 16));
    const auto old = files->saveSystemTmpImage(image, "Old", 1);
    const auto recent = files->saveSystemTmpImage(image, "Recent", 1);
    const auto edited = files->saveSystemTmpImage(image, "Edited", 1);
    ASSERT_TRUE(old && recent && edited);
    const QDateTime now = clock.now();
    for (const QString& path : {*old, QFileInfo(*old).absolutePath(), QFileInfo(*edited).absolutePath()})
        setLastChange(path, now.addDays(-TRFileManager::handedOutKeepDays - 1));
    setLastChange(*edited, now.addSecs(-60)); // saved by the editor a minute ago
    for (const QString& path : {*recent, QFileInfo(*recent).absolutePath()})
        setLastChange(path, now.addDays(-TRFileManager::handedOutKeepDays + 1));

    // Start-up empties the temporary folder: the handed-out files are not in it.
    EXPECT_TRUE(files->cleanDirectory(tmpDir));
    for (const QString& path : {*old, *recent, *edited})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    EXPECT_EQ(files->removeOldHandedOutFiles(), 1);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*old).absolutePath()));
    EXPECT_TRUE(QFileInfo::exists(*recent));
    EXPECT_TRUE(QFileInfo::exists(*edited));
    EXPECT_TRUE(activities().contains(
        QString("Removed 1 handed-out files older than %1 days").arg(TRFileManager::handedOutKeepDays)));
}
