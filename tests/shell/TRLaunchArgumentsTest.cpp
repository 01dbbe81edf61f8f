#include "shell/TRLaunchArguments.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(LaunchArguments, SortsActionsUrlsAndFilesAndKeepsRelativeNamesMeaningful)
{
    const QString home = tavrilen::test::useFreshHome();
    QFile file(home + "/shot:1.png"); // a file name that looks like a URL
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const TRLaunchArguments parsed = TRLaunchArguments::parse(
        {"--action", "Capture Area", "--action=Open Editor", "tavrilen://resnap?id=7", "file:///tmp/a%20b.png",
         "pictures/../shot.png", "/abs/x.png", "shot:1.png", "--frobnicate", "", "--action"},
        home);
    EXPECT_EQ(parsed.actions, QStringList({"Capture Area", "Open Editor"}));
    ASSERT_EQ(parsed.urls.size(), 1);
    EXPECT_EQ(parsed.urls.at(0).toString(), "tavrilen://resnap?id=7");
    EXPECT_EQ(parsed.files, QStringList({"/tmp/a b.png", home + "/shot.png", "/abs/x.png", home + "/shot:1.png"}));
    EXPECT_EQ(parsed.unknownOptions, QStringList({"--frobnicate", "--action"}));
}

TEST(LaunchArguments, AFileUrlIsAFileOnlyWithAWholePathOnThisMachine)
{
    const struct {
        const char* argument;
        const char* file; // none: refused as an unknown argument
    } cases[] = {
        {"file:///tmp/a%20b.png", "/tmp/a b.png"},
        {"file://localhost/tmp/x.png", "/tmp/x.png"},
        {"file:///tmp/../etc/x.png", "/etc/x.png"},
        {"file:", nullptr},
        {"file:x.png", nullptr},
        {"file://elsewhere/tmp/x.png", nullptr},
        {"file://\x01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const TRLaunchArguments parsed = TRLaunchArguments::parse({QString::fromUtf8(c.argument)}, "/home/someone");
        EXPECT_TRUE(parsed.urls.isEmpty());
        if (c.file) {
            EXPECT_EQ(parsed.files, QStringList{c.file});
            EXPECT_TRUE(parsed.unknownOptions.isEmpty());
        } else {
            EXPECT_TRUE(parsed.files.isEmpty());
            EXPECT_EQ(parsed.unknownOptions, QStringList{QString::fromUtf8(c.argument)});
        }
    }
}

TEST(LaunchArguments, NamesAreJoinedToTheStartsFolderAsText)
{
    // A name starting with ":" is a file there, not one of the program's resources.
    EXPECT_EQ(TRLaunchArguments::parse({":icons/x.png"}, "/home/someone").files,
              QStringList{"/home/someone/:icons/x.png"});
    // A start's folder that is not a whole path (no start has one) leaves relative names
    // meaning nothing; whole paths still count.
    for (const char* folder : {"relative/folder", ":/icons", ""}) {
        SCOPED_TRACE(folder);
        const TRLaunchArguments parsed = TRLaunchArguments::parse({"shot.png", "..", "/abs/x.png"}, folder);
        EXPECT_EQ(parsed.files, QStringList{"/abs/x.png"});
        EXPECT_EQ(parsed.unknownOptions, QStringList({"shot.png", ".."}));
    }
}

TEST(LaunchArguments, HelpAndVersionAskForATextAndNothingElse)
{
    const TRLaunchArguments help = TRLaunchArguments::parse({"--action", "Capture Area", "-h"}, "/");
    EXPECT_TRUE(help.helpRequested);
    EXPECT_FALSE(help.versionRequested);
    EXPECT_TRUE(help.unknownOptions.isEmpty());
    EXPECT_TRUE(TRLaunchArguments::parse({"--help"}, "/").helpRequested);
    EXPECT_TRUE(TRLaunchArguments::parse({"--version"}, "/").versionRequested);
    EXPECT_FALSE(TRLaunchArguments::parse({"help", "version"}, "/").helpRequested);

    const QString text = TRLaunchArguments::helpText({"Capture Area", "Record/Pause"});
    for (const char* option : {"--action", "--upload", "--help", "--version"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(text.endsWith("\n  Capture Area\n  Record/Pause\n")) << text.toStdString();
    EXPECT_EQ(TRLaunchArguments::versionText(), QString("Tavrilen %1\n").arg(TAVRILEN_VERSION));
}

TEST(LaunchArguments, FilesAfterUploadAreToBeUploadedNotOpened)
{
    const TRLaunchArguments parsed
        = TRLaunchArguments::parse({"open.png", "--upload", "a.png", "file:///tmp/b%20c.mp4", "/abs/d"}, "/work");
    EXPECT_EQ(parsed.files, QStringList({"/work/open.png"}));
    EXPECT_EQ(parsed.uploads, QStringList({"/work/a.png", "/tmp/b c.mp4", "/abs/d"}));
    EXPECT_TRUE(parsed.unknownOptions.isEmpty());
}

TEST(LaunchArguments, TheCommandLineIsCheckedAndAnOptionItDoesNotHaveIsNamed)
{
    const struct {
        QStringList arguments;
        const char* error; // empty: a good command line
    } cases[] = {
        {{}, ""},
        {{"--action", "Capture Area", "--action=Open", "shot.png", "tavrilen://resnap?id=7"}, ""},
        {{"-h"}, ""},
        {{"--version"}, ""},
        {{"a.png", "--upload", "b.png"}, ""},
        {{"--", "-shot.png"}, ""},
        {{"--delay", "3000"}, "delay"},
        {{"--action"}, "action"},
        {{"-x"}, "x"},
        {{"shot.png", "--frobnicate"}, "frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QString error = TRLaunchArguments::syntaxError(c.arguments);
        if (*c.error == '\0')
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
    }
    // After "--" a name that starts like an option is a file.
    EXPECT_EQ(TRLaunchArguments::parse({"--", "-shot.png"}, "/work").files, QStringList{"/work/-shot.png"});
}

TEST(LaunchArguments, ALaunchersStartupIdGoesWithTheArgumentsAndIsNoFileNorAnError)
{
    const TRLaunchArguments parsed = TRLaunchArguments::parse(
        {TRLaunchArguments::startupIdOption + "=launcher/tavrilen-3_TIME77", "--action", "About", "/abs/x.png"}, "/tmp");
    EXPECT_EQ(parsed.startupId, "launcher/tavrilen-3_TIME77");
    EXPECT_EQ(parsed.actions, QStringList{"About"});
    EXPECT_EQ(parsed.files, QStringList{"/abs/x.png"});
    EXPECT_TRUE(parsed.unknownOptions.isEmpty());
    EXPECT_TRUE(TRLaunchArguments::syntaxError({TRLaunchArguments::startupIdOption + "=x_TIME1"}).isEmpty());
    // Not offered to the user.
    EXPECT_FALSE(TRLaunchArguments::helpText({}).contains("startup"));
}
