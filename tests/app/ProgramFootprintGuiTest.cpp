// What the running program holds: the libraries it maps and the capture memory it keeps.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/SharedSegments.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

using tavrilen::test::TavrilenProgram;

class ProgramFootprintTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(TavrilenProgram::writeSettings(
            {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    }

    // The names of the files the process maps.
    static QStringList mappedFiles(pid_t pid)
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

    // System V shared-memory segments the process created that still exist (of at least that
    // many bytes).
    static int sharedSegmentsOf(pid_t pid, qint64 atLeast = 0)
    {
        const QList<qint64> sizes = tavrilen::test::sharedSegmentSizesOf(pid);
        return int(std::count_if(sizes.begin(), sizes.end(), [atLeast](qint64 size) { return size >= atLeast; }));
    }

    // Presses the full-screen hot key and waits for the file that makes `count` in the folder.
    static bool captureFullScreen(int count)
    {
        return TavrilenProgram::pressKeys("ctrl+alt+6")
               && TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", count).size() == count;
    }

    // FFmpeg's libraries and what they pull in that nothing else of a tray program needs.
    static inline const QRegularExpression movieLibrary{
        QStringLiteral("^(libav(codec|format|util|device|filter)|libsw(scale|resample)|libpostproc|librsvg|"
                       "libx26[45]|libvpx|libtavrilen_media)")};
};

TEST_F(ProgramFootprintTest, ACapturingTrayProgramMapsNoMovieLibraries)
{
    // Not linked into the program...
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TAVRILEN_BINARY)});
    ASSERT_TRUE(ldd.waitForFinished(20000));
    const QString linked = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(linked.contains(QStringLiteral("libtavrilen_core"))) << linked.toStdString();
    EXPECT_FALSE(linked.contains(QRegularExpression(QStringLiteral("\\blib(av|sw)[a-z]+\\.so"))))
        << linked.toStdString();

    // ...nor loaded by it after start and a capture saved and put on the clipboard.
    startInTray();
    ASSERT_TRUE(captureFullScreen(1)) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    const QStringList mapped = mappedFiles(program.pid());
    ASSERT_TRUE(mapped.contains(QStringLiteral("libtavrilen_core.so"))) << mapped.join(" ").toStdString();
    EXPECT_EQ(mapped.filter(movieLibrary), QStringList());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(ProgramFootprintTest, TheCaptureMemoryIsHeldOnlyWhileCapturesCome)
{
    startInTray();
    // The waiting program holds none...
    ASSERT_TRUE(tavrilen::test::waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").contains(QStringLiteral("Preparations finished")); },
        10000));
    EXPECT_FALSE(tavrilen::test::waitUntil([this] { return sharedSegmentsOf(program.pid()) != 0; }, 3000))
        << sharedSegmentsOf(program.pid()) << " segments";
    // ...the first capture makes a screen-sized one ready for the next ones, which share it...
    const qint64 screenSized = 1920 * 1080 * 4;
    ASSERT_TRUE(captureFullScreen(1));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return sharedSegmentsOf(program.pid(), screenSized) == 1; }, 5000))
        << sharedSegmentsOf(program.pid()) << " segments";
    for (int i = 2; i <= 3; ++i)
        ASSERT_TRUE(captureFullScreen(i)) << "capture " << i;
    EXPECT_TRUE(tavrilen::test::waitUntil([this] { return sharedSegmentsOf(program.pid()) == 1; }, 5000))
        << sharedSegmentsOf(program.pid()) << " segments";
    // ...and it goes once captures stop.
    EXPECT_TRUE(tavrilen::test::waitUntil([this] { return sharedSegmentsOf(program.pid()) == 0; }, 45000))
        << sharedSegmentsOf(program.pid()) << " segments";
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
