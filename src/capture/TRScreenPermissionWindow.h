#pragma once

#include "capture/TRScreenPermission.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TRLogManager;
class TRScreenMaker;

// "Allow Tavrilen to take screenshots": the small window that opens when the desktop refused a
// picture of the screen or never answered. It says what happened and asks the desktop again
// while it has the focus (a desktop shows its question only to the focused program, over the
// asking window); once allowed it goes away and the capture that was refused runs. Refused
// again, it says so and stays until closed. The latest refused capture waits; an earlier one
// gives way to it. The window is the message (a notification would be in the picture taken once
// allowed); the error log keeps it too.
class TRScreenPermissionWindow : public QWidget, public TRScreenPermission {
    Q_OBJECT
public:
    ~TRScreenPermissionWindow() override;
    TRScreenPermissionWindow(TRScreenMaker& screenMaker, TRLogManager& log);

    void refused(const TRError& why, std::function<void()> retry, std::function<void()> giveUp) override;
    // Asks the desktop again now (the window's Allow button).
    void allow();

    static QString windowTitleText();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showAsking(const QString& text);

    TRScreenMaker& m_screenMaker;
    TRLogManager& m_log;
    QLabel* m_text;
    QPushButton* m_allow;
    QPushButton* m_notNow;
    void giveUp();

    std::function<void()> m_retry;
    std::function<void()> m_giveUp;
    bool m_asking = false;
};
