#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

class TRImage;
class TRStatusItemView;
class TRStatusMenu;

// Starts the program in the tray; without a tray host its commands show in a small window.
class TRAppDelegate : public QObject {
    Q_OBJECT
public:
    TRAppDelegate();
    ~TRAppDelegate() override;

    void applicationDidFinishLaunching();
    bool hasTrayIcon() const;
    TRStatusMenu* statusMenu() const { return m_statusMenu.get(); }

private:
    void createStatusItem();
    void createStatusMenu();
    void showCommandsWindow();

    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<TRStatusItemView> m_statusItemView;
    std::unique_ptr<TRStatusMenu> m_statusMenu;
    std::unique_ptr<QWidget> m_commandsWindow;
};
