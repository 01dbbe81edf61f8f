#pragma once

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

#include <functional>
#include <mutex>

// The program's tray icon: the camera in the colour that suits the panel, a two-frame loading
// animation while jobs run, and the status menu on either mouse button. Starting and stopping
// the animation may be asked from any thread; the frame counter, the progress value and the
// icon are only ever touched on the main thread.
class TRStatusItemView : public QObject {
    Q_OBJECT
public:
    struct Environment {
        TRScheduler& scheduler;
        TRNotificationCenter& notifications;
        std::function<bool()> isDarkMode;
    };

    // userInfo key of "Show progress with number": the fraction sent, 0 to 1.
    static inline const QString progressKey = QStringLiteral("progress");
    static constexpr int iconSize = 64;

    explicit TRStatusItemView(Environment environment, QObject* parent = nullptr);
    ~TRStatusItemView() override;

    // The tray icon this view draws into (not owned); its menu opens on either button.
    void setStatusItem(QSystemTrayIcon* statusItem);
    QSystemTrayIcon* statusItem() const { return m_statusItem; }
    void setMenu(QMenu* menu);

    // Callable from any thread.
    void startLoadingAnimation();
    // Takes effect half a second later; callable from any thread.
    void stopLoadingAnimation();

    // The animation timer's tick: next frame.
    void renewImage();
    void menuWillOpen();
    void menuDidClose();

    bool isMenuOpened() const { return m_isMenuOpened; }
    bool isLoading() const { return m_loading; }
    int frameCounter() const { return m_num; }
    double progressValue() const { return m_progressValue; }
    // The picture the icon shows now.
    QImage currentImage() const;
    // The icon's rectangle on screen; empty when the tray does not tell.
    QRect screenRect() const;

    // The artwork: the plain icon ("TrayIconBlack"/"TrayIconWhite") and the loading frames
    // ("loading0", "loading1") as shapes in the given colour.
    static QImage trayIcon(bool white);
    static QImage loadingFrame(int index, bool white);

signals:
    void imageChanged();

private:
    void redraw();
    void subscribeToProgress();

    Environment m_env;
    QIcon trayIconForPanel() const;

    QPointer<QSystemTrayIcon> m_statusItem;
    QPointer<QMenu> m_menu;
    bool m_isMenuOpened = false;
    bool m_loading = false;
    int m_num = 0;
    double m_progressValue = 0.0;
    TRScheduler::TimerId m_timer = 0;
    // Set once from whichever thread starts the animation first; the observer itself runs on
    // the main thread.
    std::once_flag m_progressSubscription;
};
