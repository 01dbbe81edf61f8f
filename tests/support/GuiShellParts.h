#pragma once

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCroppedController.h"
#include "capture/TRCursorManager.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImageEditorLink.h"
#include "image/TRImageSaverLink.h"
#include "image/TRImageUploadLink.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRUserNotificationCenter.h"
#include "platform/TRWorkspace.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11CursorControl.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowSource.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRAboutLink.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAnalyticsLink.h"
#include "shell/TRDropZoneLink.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRRecorderLink.h"
#include "shell/TRRoles.h"
#include "shell/TRServerNoticesLink.h"
#include "shell/TRStatusMenu.h"
#include "shell/TRTagTooltipWindow.h"
#include "shell/TRURLSchemeLink.h"
#include "shell/TRVideoViewerLink.h"
#include "support/ManualScheduler.h"
#include "upload/TRProgressTracker.h"

#include <QStringList>

#include <memory>

namespace tavrilen::test {

// Writes what a faked part is asked to the shared trace, as "<part>: <operation> <argument>".
class TraceRecorder {
public:
    explicit TraceRecorder(QStringList& trace)
        : m_trace(trace)
    {
    }

protected:
    void record(const QString& line) const { m_trace << line; }

private:
    QStringList& m_trace;
};

class FakeEditor final : public TRImageEditorLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    // By the image's title.
    void setImage(const std::shared_ptr<TRImage>& image) override;
    void show() override { record("editor: show"); }
    bool isVisible() const override { return false; }
    void hideALittle() override { record("editor: hideALittle"); }
    void showALittle() override { record("editor: showALittle"); }
    void _insertScreenshot(const std::shared_ptr<TRImage>&) override { record("editor: insertScreenshot"); }
    void loadWindow() override { record("editor: loadWindow"); }
    void closeColorPanel() override { record("editor: closeColorPanel"); }
    std::vector<std::shared_ptr<TRImage>> images;
};

class FakeSaver final : public TRImageSaverLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void saveImage(const std::shared_ptr<TRImage>&, const QString& name, Completion) override
    {
        record("saver: saveImage " + name);
    }
};

class FakeUploads final : public TRImageUploadLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void uploadImageAfterCapture(const std::shared_ptr<TRImage>& image) override;
    void uploadImage(const std::shared_ptr<TRImage>& image) override;
    // By the file's name.
    void uploadFile(const QString& path) override;
    // Records the title the file would get from "title" and "mime".
    void uploadFile(const QString& path, const Retitle& retitle) override;
    // The same, as the plain forms record; the picture the file would go as is kept in fallback.
    void uploadFile(const QString& path, const Retitle& retitle, const ImageFallback& fallback) override;
    // Records the title the image's item would get from "title" and "mime".
    void uploadImage(const std::shared_ptr<TRImage>& image, const Retitle& retitle) override;
    void reprofileQueue() override { record("uploads: reprofileQueue"); }
    std::vector<std::shared_ptr<TRImage>> images;
    ImageFallback fallback;
};

class FakeRecorder final : public TRRecorderLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void showRecordWindow() override { record("recorder: showRecordWindow"); }
    QWidget* recordingWindow() const override { return nullptr; }
};

class FakeViewer final : public TRVideoViewerLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void openVideo(const QString& path) override;
};

class FakePreferences final : public TRSettingsWindowLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void makeWindowFocus() override { record("preferences: makeWindowFocus"); }
    void show() override { record("preferences: show"); }
    void showAtFeedback() override { record("preferences: showAtFeedback"); }
    void showAtGeneralSettings() override { record("preferences: showAtGeneralSettings"); }
    void showAtAccounts() override { record("preferences: showAtAccounts"); }
    void showAtAccountWithSelectedService(int service) override
    {
        record("preferences: showAtAccountWithSelectedService " + QString::number(service));
    }
};

class FakeURLSchemes final : public TRURLSchemeLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void setupDefaultSchemes() override { record("urlSchemes: setupDefaultSchemes"); }
    void setAppInitialized(bool initialized) override
    {
        record(QStringLiteral("urlSchemes: setAppInitialized %1").arg(initialized));
    }
    void handleURL(const QUrl& url) override { record("urlSchemes: handleURL " + url.toString()); }
};

class FakeAnalytics final : public TRAnalyticsLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void initTracker() override { record("analytics: initTracker"); }
    void trackEvent(const QString& category, const QString& action, const QString& label) override
    {
        record("analytics: trackEvent " + category + " " + action + " " + label);
    }
    void statusMenuAction(const QString& source) override { record("analytics: statusMenuAction " + source); }
    void awakeFromSleep() override { record("analytics: awakeFromSleep"); }
    void saveEventsLocaly() override { record("analytics: saveEventsLocaly"); }
};

class FakeServerNotices final : public TRServerNoticesLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void checkForOTN() override { record("serverNotices: checkForOTN"); }
};

class FakeDropZone final : public TRDropZoneLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    // "tray" when the view has a tray icon, else "no tray".
    void setStatusItemView(TRStatusItemView* view) override;
    void show() override { record("dropZone: show"); }
};

class FakeAbout final : public TRAboutLink, TraceRecorder {
public:
    using TraceRecorder::TraceRecorder;
    void show() override { record("about: show"); }
};

// Every part that plays a role for the shell, faked over one trace.
struct FakeRoles {
    explicit FakeRoles(QStringList& trace)
        : editor(trace)
        , saver(trace)
        , uploads(trace)
        , recorder(trace)
        , viewer(trace)
        , preferences(trace)
        , urlSchemes(trace)
        , analytics(trace)
        , serverNotices(trace)
        , dropZone(trace)
        , about(trace)
    {
    }
    // All of them; a test takes out the ones it needs missing.
    TRRoles all();

    FakeEditor editor;
    FakeSaver saver;
    FakeUploads uploads;
    FakeRecorder recorder;
    FakeViewer viewer;
    FakePreferences preferences;
    FakeURLSchemes urlSchemes;
    FakeAnalytics analytics;
    FakeServerNotices serverNotices;
    FakeDropZone dropZone;
    FakeAbout about;
};

// A notification service that keeps what it is given.
class RecordingNotificationCenter final : public TRUserNotificationCenter {
public:
    void deliverNotification(const TRUserNotification& notification) override { delivered.append(notification); }
    void removeDeliveredNotification(quint32) override { }
    void setDelegate(TRUserNotificationCenterDelegate* newDelegate) override { delegate = newDelegate; }
    // The informative texts delivered.
    QStringList texts() const;

    QList<TRUserNotification> delivered;
    TRUserNotificationCenterDelegate* delegate = nullptr;
};

class RecordingDesktopWorkspace final : public TRWorkspace {
public:
    bool openURL(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    void selectFile(const QString& path) override { selected << path; }
    QList<QUrl> opened;
    QStringList selected;
};

// The shell's real collaborators, built as the program builds them but over the fresh home's
// folders, a manual clock, the test's own notification centre and the faked roles. Capture
// runs on the test's X display.
class ShellParts {
public:
    explicit ShellParts(ManualScheduler& clock);
    ~ShellParts();

    // Over `roles` as they are when first asked for.
    TRStatusMenu::Environment menuEnvironment();
    TRCroppedController::Environment selection();
    TRAfterCaptureDispatch& dispatch();

    ManualScheduler& clock;
    QStringList trace;
    FakeRoles fakes{trace};
    // Every part faked; a test takes out the ones it needs missing before it builds a menu.
    TRRoles roles = fakes.all();
    TRNotificationCenter notifications;
    RecordingNotificationCenter desktop;
    RecordingDesktopWorkspace workspace;
    TREndpoints endpoints;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFileManager> files;
    std::unique_ptr<TRFilenameTemplate> titles;
    std::unique_ptr<TRCaptureFeedback> feedback;
    TRX11Connection x;
    TRX11ScreenSource screens{x};
    TRX11WindowSource windows{x};
    TRX11CursorControl cursorControl{x};
    std::unique_ptr<TRCursorManager> cursor;
    std::unique_ptr<TRScreenMaker> screenMaker;
    TRSelectionSession session;
    TRGlobalHotkeyRegistrar registrar;
    std::unique_ptr<TRHotkeyManager> hotkeys;
    std::unique_ptr<TRProgressTracker> tracker;
    std::unique_ptr<TRNotificationWindow> notificationWindow;
    std::unique_ptr<TRTagTooltipWindow> tooltip;

private:
    std::unique_ptr<TRAfterCaptureDispatch> m_dispatch;
};

} // namespace tavrilen::test
