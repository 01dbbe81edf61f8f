#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

// One message to the user through the desktop's notification service. The user information
// says what a click on it does; the program reads it back when the click arrives.
struct TRUserNotification {
    quint32 identifier = 0; // given by the service once delivered
    QString title;
    QString informativeText;
    QVariantMap userInfo;
    QString soundName; // a freedesktop sound-theme name; empty: silent
    QString actionButtonTitle; // empty: no action button
};

// What the user clicked.
enum class TRNotificationActivation { ContentsClicked, ActionButtonClicked };

// Receives the clicks on the program's delivered notifications.
class TRUserNotificationCenterDelegate {
public:
    virtual ~TRUserNotificationCenterDelegate() = default;
    virtual void userNotificationCenterDidActivateNotification(const TRUserNotification& notification,
                                                               TRNotificationActivation activation)
        = 0;
};

// The desktop's notification service as the program uses it: deliver at once, remove, and
// report clicks to one delegate (on the main thread).
class TRUserNotificationCenter {
public:
    virtual ~TRUserNotificationCenter() = default;
    virtual void deliverNotification(const TRUserNotification& notification) = 0;
    virtual void removeDeliveredNotification(quint32 identifier) = 0;
    virtual void setDelegate(TRUserNotificationCenterDelegate* delegate) = 0;
};
