#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

// Starts the program in the tray; without a tray host its commands show in a small window.
class TRAppDelegate : public QObject {
    Q_OBJECT
public:
    TRAppDelegate();
    ~TRAppDelegate() override;

    void applicationDidFinishLaunching();
    bool hasTrayIcon() const;

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QWidget> m_commandsWindow;
};
