#include "shell/TRAppDelegate.h"

#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

TRAppDelegate::TRAppDelegate() = default;
TRAppDelegate::~TRAppDelegate() = default;

void TRAppDelegate::applicationDidFinishLaunching()
{
    const QString quitText = TRStrings::format(QStringLiteral("TRTavrilenMenu"), QStringLiteral("Quit"),
                                               {TRFolders::productName()});
    m_menu = std::make_unique<QMenu>();
    connect(m_menu->addAction(quitText), &QAction::triggered, qApp, &QApplication::quit);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/icons/tavrilen.svg")));
        m_tray->setContextMenu(m_menu.get());
        m_tray->setToolTip(TRFolders::productName());
        m_tray->show();
        return;
    }
    // Without a tray host the commands stay reachable in a small window.
    m_commandsWindow = std::make_unique<QWidget>();
    m_commandsWindow->setWindowTitle(TRFolders::productName());
    m_commandsWindow->setWindowIcon(QIcon(QStringLiteral(":/icons/tavrilen.svg")));
    auto* layout = new QVBoxLayout(m_commandsWindow.get());
    auto* quit = new QPushButton(quitText, m_commandsWindow.get());
    connect(quit, &QPushButton::clicked, qApp, &QApplication::quit);
    layout->addWidget(quit);
    m_commandsWindow->show();
}

bool TRAppDelegate::hasTrayIcon() const
{
    return m_tray != nullptr;
}
