#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QDir>

#include <gtest/gtest.h>

// The include rule checker must catch what it exists to catch.
namespace {
int runChecker(const QString& src)
{
    QProcess p;
    p.start(QStringLiteral(TAVRILEN_SOURCE_DIR "/tools/check-includes"), {src, QStringLiteral(TAVRILEN_QT_WIDGETS_INCLUDE)});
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

TEST(IncludeRules, CatchWidgetsInCoreAndQtInVelmora)
{
    struct Case { const char* file; const char* text; int expected; };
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        QTemporaryDir src;
        for (const char* d : {"platform", "foundation", "upload", "teamsharing", "velmora"})
            QDir(src.path()).mkpath(d);
        write(src.path() + "/" + c.file, c.text);
        EXPECT_EQ(runChecker(src.path()), c.expected);
    }
}
