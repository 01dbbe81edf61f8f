// The tavrilen program.
#include "foundation/TRFolders.h"
#include "shell/TRAppDelegate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TRFolders::setProductName(QStringLiteral("Tavrilen"));
    QApplication::setApplicationName(TRFolders::productName());
    QApplication::setApplicationVersion(QStringLiteral(TAVRILEN_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    TRAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return app.exec();
}
