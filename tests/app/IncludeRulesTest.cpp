#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The include rule checker must catch what it exists to catch.
namespace {
int runChecker(const QString& src)
{
    QProcess p;
    p.start(QStringLiteral(TAVRILEN_SOURCE_DIR "/tools/check-includes"),
            {src, QStringLiteral(TAVRILEN_QT_WIDGETS_INCLUDE)});
    p.waitForFinished();
    return p.exitCode();
}

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}
} // namespace

TEST(IncludeRules, CatchWidgetsInCoreQtInVelmoraAndIncludesAgainstTheLayers)
{
    struct Case {
        const char* file;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"foundation/A.cpp", "#include <QString>\n", 0},
        {"foundation/ui/A.cpp", "#include <QWidget>\n", 0},
        {"foundation/A.cpp", "#include <QWidget>\n", 1},
        {"upload/A.h", "#include <QtWidgets/QDialog>\n", 1},
        {"platform/A.cpp", "  #  include \"qpushbutton.h\"\n", 1},
        {"teamsharing/A.cpp", "#include <QOpenGLWidget>\n", 1},
        {"velmora/A.cpp", "#include <vector>\n", 0},
        {"velmora/A.cpp", "#include <QString>\n", 1},
        {"velmora/A.h", "#include <QtCore/qglobal.h>\n", 1},
        {"settings/accounts/A.cpp", "#include <QWidget>\n", 1},
        {"image/A.cpp", "#include <QtWidgets/QApplication>\n", 1},
        // Includes point down the layers only, never sideways, so no cycle can form.
        {"platform/A.cpp", "#include \"foundation/TRError.h\"\n", 0},
        {"foundation/A.cpp", "#include \"platform/TRKeychain.h\"\n", 1},
        {"settings/accounts/A.cpp", "#include \"settings/TRSettingItem.h\"\n", 0},
        {"settings/A.cpp", "#include \"teamsharing/TRZemlaServer.h\"\n", 1},
        {"capture/A.cpp", "#include \"shell/TRHotkeyManager.h\"\n", 1},
        {"shell/A.cpp", "  # include \"capture/TRScreenMaker.h\"\n", 0},
        {"upload/A.cpp", "#include \"capture/TRScreenMaker.h\"\n", 1},
        {"editor/A.cpp", "#include \"widgets/TRPopUpMenu.h\"\n", 0},
        {"recorder/A.cpp", "#include \"video/TRVideoViewer.h\"\n", 1},
        {"velmora/A.cpp", "#include \"foundation/TRError.h\"\n", 1},
        {"app/A.cpp", "#include \"shell/TRAppDelegate.h\"\n", 0},
        {"shell/A.cpp", "#include \"app/TRApplication.h\"\n", 1},
        {"extras/A.cpp", "#include <vector>\n", 1},
        // The fetch helper's main: the core below it, nothing that uses widgets.
        {"fetch/main.cpp", "#include \"upload/TRHTTPRequest.h\"\n", 0},
        {"fetch/main.cpp", "#include <QWidget>\n", 1},
        {"fetch/main.cpp", "#include \"shell/TRAlertWindow.h\"\n", 1},
        {"fetch/main.cpp", "#include \"app/TRApplication.h\"\n", 1},
        {"fetch/main.cpp", "#include \"widgets/TRArtView.h\"\n", 1},
        // The engine is reached through its one public header only.
        {"editor/A.cpp", "#include \"velmora/Velmora.h\"\n", 0},
        {"editor/A.h", "  #  include <velmora/Velmora.h>\n", 0},
        {"editor/A.cpp", "#include \"velmora/IEditor.h\"\n", 1},
        {"editor/A.cpp", "#include \"velmora/editing/EditorFactory.h\"\n", 1},
        {"editor/A.h", "  # include <velmora/render/gl/ActivationFactory.h>\n", 1},
        {"shell/A.cpp", "#include \"velmora/text/FontCollection.h\"\n", 1},
        {"velmora/editing/A.cpp", "#include \"velmora/editing/EditorFactory.h\"\n", 0},
        {"velmora/A.cpp", "#include \"velmora/Velmora.h\"\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        QTemporaryDir src;
        for (const char* d : {"platform", "foundation", "settings", "image", "upload", "teamsharing", "velmora"})
            QDir(src.path()).mkpath(d);
        write(src.path() + "/" + c.file, c.text);
        EXPECT_EQ(runChecker(src.path()), c.expected);
    }
}
