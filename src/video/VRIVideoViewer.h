#pragma once

#include "upload/TRVideoUploadLink.h"
#include "upload/services/icloud/TRSyncedFolder.h"
#include "video/TRDragMeWindowImageGeneratorProtocol.h"
#include "video/TRDraggingMiniature.h"
#include "video/VRIExportController.h"
#include "video/VRIExportDelegate.h"
#include "video/VRIVideoDelivery.h"
#include "video/VRIViewerMenuDelegate.h"
#include "widgets/TRCustomTopbarWindow.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPropertyAnimation;

class TRDragMeWindow;
class TRApplicationMenuActions;
class TRNotificationCenter;
class TRVideoSaver;
class TRYouTubeService;
class VRIYoutubeUploadFlow;
class UploaderProxy;
class VRIMoviePlayer;
class VRIMovieView;
class VRITopPanel;
class VRIVideoViewerBottomPanel;
class VRIViewerMenu;

// The window in which a movie is watched before it is delivered: the recorder opens every
// finished recording in it, the shell opens movie files in it. It plays the movie, lets the
// user trim it between two handles, name it and choose MP4 or GIF, and saves or sends the kept
// part (VRIVideoDelivery). Unless the settings keep every movie, a fresh recording is removed
// from the movie folder once it was delivered and the window is gone.
class VRIVideoViewer : public TRCustomTopbarWindow,
                       public TRVideoUploadLink,
                       public VRIExportDelegate,
                       public TRDragMeWindowImageGeneratorProtocol,
                       public VRIViewerMenuDelegate {
    Q_OBJECT

public:
    struct Environment {
        VRIVideoDelivery::Environment delivery;
        VRIExportController::Environment exports;
        UploaderProxy* uploads = nullptr;
        TRVideoSaver* saver = nullptr;
        std::function<int()> defaultUploadService;
        std::function<bool()> closeAfterUpload;
        // The video format chosen in the preferences (0 MP4, 1 GIF).
        std::function<int()> videoFileFormat;
        // A destination that is not set up: the preferences at that service.
        std::function<void(int service)> showPreferencesAtService;
        // E-mail: a new message with the file attached (xdg-email).
        std::function<void(const QString& path, const QString& body)> composeEmail;
        // The maker's welcome page, named in the e-mail's body.
        QString welcomeAddress;
        // Notices between the viewer and its parts ("hide video window", "Update Upload
        // services", …); none: the viewer hears none.
        TRNotificationCenter* notifications = nullptr;
        // Where files handed to other programs go: a dragged-out movie is written there.
        QString handedOutDir;
        // The application's own commands in the viewer's menu (About, Preferences, Quit, Open).
        TRApplicationMenuActions* applicationMenu = nullptr;
        // The synced folder that stands in for iCloud Drive (empty: none chosen), and the message
        // naming a file put there.
        std::function<TRSyncedFolder::Location()> syncedFolder;
        // Also tells the user, once a run, that movies play without sound (no sound output).
        std::function<void(const QString& title, const QString& path)> showFileMessage;
        // The export menu's team-sharing rows; a chosen channel gets the item the maker makes.
        // An item made for a channel that was never chosen comes back through unsent.
        std::function<TRTeamExportRows(std::function<void(VRIVideoDelivery::Ready)> item,
                                       std::function<void(const std::shared_ptr<TRUploadObject>&)> unsent)>
            teamRows;
        // YouTube's sign-in and uploads; none: YouTube is not offered.
        TRYouTubeService* youtube = nullptr;
    };

    static constexpr int minimumWidth = 770;
    static constexpr int minimumHeight = 402;
    // The upload services' number of YouTube.
    static constexpr int youtubeService = 12;

    explicit VRIVideoViewer(Environment environment);
    ~VRIVideoViewer() override;

    // The largest movies the viewer shows: the picture of H.264's highest level (8192 × 4320)
    // in pixels, and no side longer than the largest GL texture commonly allowed. A picture
    // larger than that would take gigabytes to decode and show.
    static constexpr qint64 largestMoviePixels = 8192LL * 4320;
    static constexpr int largestMovieSide = 16384;
    // Why the viewer cannot show the movie (its pictures are larger than it shows); nothing when
    // it can, or when the file does not say (the player then tells what it finds).
    static std::optional<QString> refusalOf(const QString& path);

    // Opens a movie; it is not a fresh recording. False (the user told, the movie shown before
    // left as it was) when the viewer cannot show it.
    bool setVideoFilePath(const QString& path);
    // Opens a recording the recorder just finished: it may be removed once delivered.
    bool setVideoFilePathFromRecorder(const QString& path);
    void setSizeDimensionOfMovie(QSize size) { m_sizeDimensionOfMovie = size; }
    QSize sizeDimensionOfMovie() const { return m_sizeDimensionOfMovie; }
    QString videoFilePath() const { return m_localVideoPath; }

    // Centred at its minimum size on the primary screen, in front.
    void show();
    // Pauses, lets the player go; a delivered fresh recording is removed.
    void hide();
    void playPause() override;
    void toStart() override;

    // The title made safe for a file name, with the extension of the chosen type.
    QString getMovieTitle() const override;
    // 0 MP4, 1 GIF.
    int getFormat() const;

    // The save panel.
    void save();
    // Writes the kept part in the chosen format to the path, then hides.
    void saveVideoToPath(const QString& path);

    // The drag-out handle's requests.
    QImage getCurrentFrameImage() override;
    void saveVideoToPath(const QString& path, std::function<void(bool written)> done) override;
    // Shrinks to a miniature of itself, 240 points on its longer side, near its screen's corner.
    void minimize() override;
    // Back from the miniature: centred at the smallest size, in front.
    void deminimize() override;
    // Back from the miniature, then hidden.
    void deminimizeAndClose() override;
    bool isMiniature() const { return m_miniature != nullptr; }
    // The handle's place for a window frame: over the right edge by one point, under the title bar.
    static QRect dragMeFrame(const QRect& window);
    TRDragMeWindow* dragMeWindow() const { return m_dragMeWindow; }
    void uploadButtonPressed();
    void defaultUpload();
    void uploadToService(int service) override;
    void uploadToTavrilenFolder(const QString& folder) override;
    // 1 Facebook, 2 Twitter (through the maker's cloud), 3 e-mail, 4 iCloud Drive.
    void shareToService(int code) override;
    // Shows the export menu under the upload button, or hides it when it shows.
    void exportButtonPressed();

    void videoUploadFinish(const QString& filePath) override;

    // The menu's commands.
    void menuClose() override { hide(); }
    void menuSave() override { save(); }
    void menuUpload() override { defaultUpload(); }
    void menuEmail() override { shareToService(3); }
    void menuChangeTitle() override;
    void uploadToICloud() override { shareToService(4); }
    VRIViewerMenu* menu() const { return m_menu; }

    VRITopPanel* topPanel() const { return m_tbTop; }
    VRIVideoViewerBottomPanel* bottomPanel() const { return m_bottomPanel; }
    VRIVideoDelivery& delivery() { return m_delivery; }
    VRIExportController& exportController() { return m_exportController; }
    VRIMoviePlayer* player() const { return m_player.get(); }
    VRIYoutubeUploadFlow* youtubeFlow() const { return m_youtube.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // However the window goes (hide() above, or QWidget's own through a base pointer), its
    // "Drag me" strip goes with it.
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VRIVideoDelivery::Request request() const;
    bool openMovie(const QString& path, bool fresh);
    // Builds the item, hands it to the upload and hides after an accepted one when asked to.
    // service: where it goes (a refusal opens the preferences there); YouTube (12) takes movies
    // only, so it gets an MP4 of the kept part whatever the file-type selector shows.
    void upload(const std::function<bool(const std::shared_ptr<TRUploadObject>&)>& send, int service);
    void tell(const QString& title, const QString& text);
    // Once a run: every movie after the first plays silently without another word.
    void tellNoSoundOutput();
    // Copies the movie as delivered into the synced folder under its title, replacing a file of
    // that name only once the copy is whole.
    void copyToSyncedFolder(const TRSyncedFolder::Location& location);
    void observeNotifications();
    void placeDragMeWindow();
    void removeFakeView();
    // Centred at the smallest size on the primary screen, in front, with its handle.
    void finalCheck();

    Environment m_env;
    bool m_toldNoSoundOutput = false;
    VRIVideoDelivery m_delivery;
    VRIExportController m_exportController;
    VRITopPanel* m_tbTop = nullptr;
    VRIMovieView* m_movieView = nullptr;
    VRIVideoViewerBottomPanel* m_bottomPanel = nullptr;
    std::unique_ptr<VRIMoviePlayer> m_player;
    QString m_localVideoPath;
    QSize m_sizeDimensionOfMovie;
    VRIViewerMenu* m_menu = nullptr;
    TRDragMeWindow* m_dragMeWindow = nullptr;
    QPointer<TRDraggingMiniature> m_miniature;
    QRect m_oldFrame;
    QPointer<QPropertyAnimation> m_shrink;
    std::unique_ptr<VRIYoutubeUploadFlow> m_youtube;
};
