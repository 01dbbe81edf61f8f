#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QClipboard;
class TRAnalytics;
class TRCursorManager;
class TRFileManager;
class TRFilenameTemplate;
class TRImage;
class TRImageEditorLink;
class TRImageSaverLink;
class TRImageUploadLink;
class TRLogManager;
class TRScheduler;
class TRSettingsManager;
class TRTagTooltipWindow;

// Where every finished capture and every image a command hands over ends: the image goes on
// the clipboard as the copy settings say, is saved into the save folder first when "Always
// Save" is on, and then follows the after-capture action: 0 open in the editor, 1 save (with
// the save panel unless "Always Save" is on), 2 upload to the default service, 3 open in the
// external image editor, 4 only copy (the editor gets it without showing), 5 and 6 nothing
// more; any other code acts as 0. Every file written is named after the image's title made
// safe as a file name. Runs on the main thread.
class TRAfterCaptureDispatch {
public:
    // Captures whose next step still waits (each holds its whole image): one more is refused,
    // with a message, so a burst of hot keys keeps memory within a few captures.
    static constexpr int maxPendingCaptures = 3;

    struct Environment {
        TRSettingsManager& settings;
        TRFileManager& files;
        TRFilenameTemplate& titles;
        TRScheduler& scheduler;
        TRLogManager& log;
        // None: nothing goes on a clipboard.
        QClipboard* clipboard = nullptr;
        // The pointer is shown again before a save panel; none leaves it.
        TRCursorManager* cursor = nullptr;
        // "Image saved" under the tray icon; none leaves it out.
        TRTagTooltipWindow* tooltip = nullptr;
        // The editor window, its save panel and the upload pipeline; each is none until its
        // subsystem is built, and its step is then left out (and logged).
        TRImageEditorLink* editor = nullptr;
        TRImageSaverLink* saver = nullptr;
        TRImageUploadLink* uploader = nullptr;
        // A system notification with the program's name as title.
        std::function<void(const QString& text)> showTextMessage;
        // The window that has the focus (0 none), and giving it back.
        std::function<quint32()> activeWindow;
        std::function<void(quint32 window)> activateWindow;
        // The external editor: a desktop entry (empty: the default handler) and the file.
        std::function<bool(const QString& desktopEntry, const QString& filePath, QString* error)> openWithApplication;
        // Shows the saved file in the file manager.
        std::function<void(const QString& filePath)> revealFile;
        // The usage events of the "Image saved" tooltip; none records nothing.
        const TRAnalytics* usage = nullptr;
    };

    explicit TRAfterCaptureDispatch(Environment environment);

    // With the after-capture action of the settings.
    void imageAction(const std::shared_ptr<TRImage>& image);
    void imageAction(const std::shared_ptr<TRImage>& image, int action);
    // Queues the image for the default upload service as a fresh capture.
    void uploadAfterDelay(const std::shared_ptr<TRImage>& image);
    // The clipboard again, and a notification that says so.
    void copyImageInMainThread(const std::shared_ptr<TRImage>& image);
    void openImageInEditor(const std::shared_ptr<TRImage>& image);
    // An image whose action could not finish: on the clipboard and in the save folder, whatever
    // the copy and save settings say. The saved file's path; none when it could not be written
    // (the user has been told). A capture "Always Save" kept already is not written again.
    std::optional<QString> keepImage(const TRImage& image);

    // An image file handed to the program: opened in the editor once start-up has finished,
    // kept until then (the last one wins). A file that is no image is neither. Always true.
    bool openFile(const QString& path);
    // The same for an image already loaded.
    void openImageWhenReady(const std::shared_ptr<TRImage>& image);
    // An image handed to the program to be dealt with as a capture (the "Open with" of the
    // desktop): the action of the code at once, or, before start-up has finished, once it has
    // (kept as the queued image is, the last one winning).
    void imageActionWhenReady(const std::shared_ptr<TRImage>& image, int action);
    // Start-up's step for the image kept before it finished: the action it was handed with, or
    // the editor.
    void runQueuedImage();
    void setAppInitialized(bool initialized) { m_appInitialized = initialized; }
    bool isAppInitialized() const { return m_appInitialized; }
    std::shared_ptr<TRImage> queuedImage() const { return m_queuedImage; }
    // Hands out the image kept before start-up finished, once.
    std::shared_ptr<TRImage> takeQueuedImage();

    // The title as a file name: made safe for the file system.
    static QString sanitizedTitle(const TRImage& image);
    // The same, a leading "." written "dot" first (the editor action's names).
    static QString editorTitle(const TRImage& image);

private:
    // Whether the clipboard holds the image afterwards.
    bool insertImage(const TRImage& image);
    std::optional<QString> alwaysSave(const TRImage& image, const QString& name);
    // Saves into the save folder; a failure is shown to the user.
    std::optional<QString> save(const TRImage& image, const QString& name);
    // Logged and shown: the message, or that there is no editor.
    void noEditor(const QString& message);
    // Told (once until the waiting ones are done) that the capture was not taken.
    void refuseCapture();
    void finishPending();
    void saveStep(const std::shared_ptr<TRImage>& image, quint32 activeWindow);
    void openInExternalEditor(const std::shared_ptr<TRImage>& image);

    Environment m_env;
    bool m_appInitialized = false;
    // Whether the last image acted on went onto the clipboard.
    bool m_onClipboard = false;
    int m_pending = 0;
    bool m_refusalShown = false;
    std::shared_ptr<TRImage> m_queuedImage;
    // The code the queued image was handed with; none: it only opens in the editor.
    std::optional<int> m_queuedAction;
};
