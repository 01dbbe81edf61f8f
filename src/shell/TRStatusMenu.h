#pragma once

#include "capture/TRCaptureRequest.h"
#include "capture/TRCroppedController.h"
#include "capture/TRCroppedControllerDelegate.h"
#include "capture/TRDelayedScreenDelegate.h"
#include "foundation/TRScheduler.h"
#include "image/TRImageUploadLink.h"
#include "shell/TRHotkeyBinder.h"
#include "shell/TRRoles.h"
#include "upload/TRProgressDisplay.h"

#include <QMenu>
#include <QRectF>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class TRAfterCaptureDispatch;
class TRCaptureFeedback;
class TREndpoints;
class TRHotkey;
class TRHotkeyManager;
class TRImage;
class TRNotificationCenter;
class TRNotificationWindow;
class TRProgressTracker;
class TRScreenMaker;
class TRSettingsManager;
class TRStatusItemView;
class TRWorkspace;

// The tray icon's menu: the program's main commands (captures, recording, clipboard, open,
// editor, upload list, preferences, support, quit), the progress line of running jobs with its
// cancel item, and the front end of every capture it starts: it owns the one area selection
// and hands each image to the after-capture dispatch. The global hot keys run the same
// operations. Everything here runs on the main thread.
class TRStatusMenu : public QMenu,
                     public TRProgressDisplay,
                     public TRCroppedControllerDelegate,
                     public TRDelayedScreenDelegate {
    Q_OBJECT
public:
    static constexpr int noForcedAction = 255;
    static constexpr int uploadAction = 2;

    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        TRScheduler& scheduler;
        TRHotkeyManager& hotkeys;
        TRProgressTracker& tracker;
        TREndpoints& endpoints;
        TRScreenMaker& screenMaker;
        TRCaptureFeedback& feedback; // the capture sound
        TRNotificationWindow& notificationWindow;
        TRWorkspace& workspace; // the browser
        // Where every capture of the menu ends, with the after-capture setting or a forced code.
        TRAfterCaptureDispatch& dispatch;
        // What every area selection of the menu is made over.
        TRCroppedController::Environment selection;
        // The editor, uploads, recorder, viewer, preferences and analytics, where built. A
        // command whose part is missing is shown disabled.
        TRRoles roles;
    };

    explicit TRStatusMenu(Environment environment, QWidget* parent = nullptr);
    ~TRStatusMenu() override;

    // The tray icon whose animation shows that jobs run.
    void setStatusItemView(TRStatusItemView* view) { m_statusItemView = view; }
    // Asks whether a site answers, and says what failed when it does not (empty: it answered).
    using SiteCheck = std::function<void(const QUrl& site, std::function<void(const QString& failure)> answered)>;
    // "Tavrilen Storage" and "Contact Support" ask it first; without one they go ahead unasked.
    void setSiteCheck(SiteCheck check) { m_siteCheck = std::move(check); }

    QString localized(const QString& key);

    // Item actions. From a hot key the sender is none (nullptr).
    void initCroppedScreenShot(QObject* sender);
    void allMonitorsShot(QObject* sender);
    void allMonitorsShotAfterDelay(QObject* sender);
    void capturePrevArea(QObject* sender);
    void capturePrevAreaAndAttach(QObject* sender);
    void initCaptureVideo(QObject* sender);
    // As the "open from clipboard" setting says, or opening (true) or uploading (false).
    void loadFromClipboard();
    void loadFromClipboard(bool open);
    void openFile();
    void openDropZone();
    void openAbout();
    void openLast();
    void openRemoteStorage();
    // The maker's site did not answer: what the user is told (and for the feedback form, that a
    // message cannot go yet).
    void tellSiteUnreachable(const QUrl& site, const QString& failure, bool feedback);
    void openPreferences();
    void sendFeedback();
    void quit();
    void cancelProgress();
    // Holds the uploads that can wait (or lets them go on); the item says which it will do.
    void pauseOrResumeProgress();

    // Capture delegates.
    void croppedMade(const std::shared_ptr<TRImage>& image) override;
    void croppedCancelled() override;
    bool croppedRespondsToVideo() override { return m_env.roles.recorder != nullptr; }
    bool croppedRecordVideoRect(const QRectF& rect) override;
    void delayedScreenImage(const std::shared_ptr<TRImage>& image) override;

    // For other parts.
    void screenAction(const std::shared_ptr<TRImage>& image);
    void cancelForegroundActions();
    void goAndRateUs();
    void userRatedApp() { }
    void reloadLastUploads() { }
    // Shows the hot keys on the items; again whenever they change.
    void printHotkeys();
    // Binds the hot keys' actions and switches them on. Answers the hot keys that could not be
    // had because another program holds them (the user has been told).
    std::vector<std::shared_ptr<TRHotkey>> registerHotKeys();
    // Hides the progress items half a second later (it removes nothing).
    void removeAllItems();
    void checkClipboard();
    // Shown while the history holds an upload.
    void updateLatestUploadsItem();
    void loadUploadFromClipboard();

    // The menu's commands by their English names, as "--action NAME" runs them: like a click on
    // the item, or, where the command's part is missing, a word that it is not available.
    struct Command {
        QString name;
        std::function<void()> run;
    };
    std::vector<Command> commands();
    // The names of commands(), in the menu's order, without a menu (for "--help").
    static QStringList commandNames();
    // Tells the user (and the error log) that the command's part is not built yet; the notice
    // follows once the current event is handled.
    void commandNotAvailable(const QString& name);

    // TRProgressDisplay: the progress line; the animation goes to the status item.
    void showProgressLine(const QString& title, bool enabled) override;
    void hideProgressLine() override;
    void setCancelVisible(bool visible) override;
    void setPauseState(TRProgressItem::PauseState state) override;
    void startLoadingAnimation() override;
    void stopLoadingAnimation() override;

    int forceAction() const { return m_forceAction; }
    void setForceAction(int action) { m_forceAction = action; }
    TRCroppedController* croppedController() const { return m_croppedController.get(); }

    QAction* progressItem() const { return m_progressItem; }
    QAction* progressCancelItem() const { return m_progressCancelItem; }
    QAction* progressPauseItem() const { return m_progressPauseItem; }
    QAction* progressSeparator() const { return m_progressSeparator; }
    QAction* captureAreaItem() const { return m_captureAreaItem; }
    QAction* captureFullscreenItem() const { return m_captureFullscreenItem; }
    QAction* capturePreviousAreaItem() const { return m_capturePreviousArea; }
    QAction* recordVideoItem() const { return m_recordVideoItem; }
    QAction* loadFromClipboardMenuItem() const { return m_loadFromClipboardMenuItem; }
    QAction* latestUploadMenuItem() const { return m_latestUploadMenuItem; }
    QAction* openItem() const { return m_openItem; }
    QAction* dropZoneItem() const { return m_dropZoneItem; }
    QAction* showTavrilenItem() const { return m_showTavrilenItem; }
    QAction* storageMenuItem() const { return m_storageMenuItem; }
    QAction* preferencesMenuItem() const { return m_preferencesMenuItem; }
    QAction* aboutItem() const { return m_aboutItem; }
    QAction* contactSupportItem() const { return m_contactSupportItem; }
    QAction* quitItem() const { return m_quitItem; }

    // Seconds: the full-screen capture from the menu waits for the menu to close; the
    // recording starts after the selection closed.
    static constexpr double menuCloseDelaySeconds = 0.2;
    static constexpr int delayedShotSeconds = 10;

private:
    QAction* addMItemWithTitle(const QString& title, void (TRStatusMenu::*action)());
    QAction* addMItemWithTitleKey(const QString& key, void (TRStatusMenu::*action)());
    QAction* addSenderItem(const QString& key, void (TRStatusMenu::*action)(QObject*));
    QAction* addSeparatorItem();
    // A new selection for the request; it replaces one this menu holds.
    void startSelection(const TRCaptureRequest& request = {});
    // The previous area again, into the editor's image when attaching.
    void capturePrevious(bool attach);
    void record(const QString& event);
    // Images open in the editor, videos in the viewer, other files are uploaded: the command
    // is offered once all three are there.
    bool canOpenFiles() const;
    // The clipboard command's part: the editor, or uploads when the command uploads.
    bool hasClipboardTarget() const;
    bool hasClipboardTarget(bool open) const;
    // Runs the item's command when it is enabled; says it is not available otherwise.
    void runItem(QAction* item);
    void openUrl(const QUrl& url);
    // An image file as the menu opens it: titled by the template when the settings ask so.
    // With "Apply template to opened files": an item's title from its own and its MIME type.
    TRImageUploadLink::Retitle openedFilesRetitle() const;
    std::shared_ptr<TRImage> imageFromFile(const QString& path) const;
    void tellRefusedHotkeys(const std::vector<std::shared_ptr<TRHotkey>>& refused);

    Environment m_env;
    TRStatusItemView* m_statusItemView = nullptr;
    SiteCheck m_siteCheck;
    std::shared_ptr<TRCroppedController> m_croppedController;
    int m_forceAction = noForcedAction;
    bool m_clipboardObserved = false;
    bool m_printObserversRegistered = false;
    // The recording area chosen in the selection, until the recording frame takes it.
    std::optional<QRectF> m_pendingRecordingRect;
    // Commands to tell the user are not available, once the current event is handled.
    QStringList m_notAvailable;
    // Switches off, with the menu, the records whose actions call it.
    TRHotkeyBinder m_hotkeyBinder;

    QAction* m_progressItem = nullptr;
    QAction* m_progressCancelItem = nullptr;
    QAction* m_progressPauseItem = nullptr;
    QAction* m_progressSeparator = nullptr;
    QAction* m_captureAreaItem = nullptr;
    QAction* m_captureFullscreenItem = nullptr;
    QAction* m_capturePreviousArea = nullptr;
    QAction* m_recordVideoItem = nullptr;
    QAction* m_loadFromClipboardMenuItem = nullptr;
    QAction* m_latestUploadMenuItem = nullptr;
    QAction* m_createActionsSeparator = nullptr;
    QAction* m_openItem = nullptr;
    QAction* m_dropZoneItem = nullptr;
    QAction* m_processActionsSeparator = nullptr;
    QAction* m_showTavrilenItem = nullptr;
    QAction* m_storageMenuItem = nullptr;
    QAction* m_preferencesMenuItem = nullptr;
    QAction* m_metaActionsSeparator = nullptr;
    QAction* m_aboutItem = nullptr;
    QAction* m_contactSupportItem = nullptr;
    QAction* m_quitItem = nullptr;
};
