#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QSystemTrayIcon;
class QWidget;

// The steps of start-up, wake, activity changes and quit that belong to the parts built on the
// shell (editor, capture, status menu, URL schemes, analytics, request queue, server notices,
// video viewer). Each part fills in its own; a step nobody filled in does nothing. The
// application delegate runs them in their place in the sequence.
struct TRStartupHooks {
    // Before launch finishes.
    std::function<void()> closeColorPanel; // the editor's shared colour panel, when open
    std::function<void()> createURLSchemeHandler; // create it; it registers the default schemes

    // When launch finishes.
    std::function<void()> emptyURLCache; // the shared network cache, where one exists
    std::function<void()> deleteSlackCookies; // the Slack site's cookies, where kept
    std::function<void()> registerServicesProvider;
    std::function<void()> createImageEditor; // the editor's shared instance
    std::function<void(const QString& path)> openLastImage; // the last session's image, into the editor unshown
    std::function<void()> createScreenMaker; // the capture singleton
    std::function<void()> printHotkeys; // the status menu shows the hot keys
    std::function<void()> registerHotKeys;
    std::function<void()> initSystemMenu; // the application menu
    std::function<void()> restoreDefaultMenu;
    std::function<void(QSystemTrayIcon* statusItem)> setDropZoneStatusItem;
    std::function<void(const QString& path)> openImageInEditor; // an image file opened with the program
    std::function<void()> setURLSchemeHandlerInitialized; // runs the URL held from before
    std::function<void(const QUrl& url)> handleURL; // a URL of the program's schemes
    std::function<void()> initGATracker;
    std::function<void(const QString& category, const QString& action, const QString& label)> trackEvent;
    std::function<void()> attachProgressTracker; // the request queue on the progress line
    std::function<void(const QString& text)> showStartupTooltip;
    std::function<void()> clearDropboxAccount;
    std::function<void()> checkForOTN; // server notices

    // Commands the status menu offers to others.
    std::function<void()> imageEditorDidOpen;
    std::function<void()> showGlobalOpenFileDialog;
    std::function<void()> goAndRateUs;
    std::function<void(const QString& path)> openVideo; // the viewer gets the movie and shows
    std::function<QWidget*()> recordingWindow; // the status menu's screen-recording frame

    // Wake, losing the active state, quit.
    std::function<void()> awakeFromSleep; // analytics
    std::function<void()> reprofileQueue; // the head of the request queue
    std::function<void()> cancelForegroundActions; // an area selection in progress
    std::function<void()> saveEventsLocaly; // analytics keeps unsent events
};
