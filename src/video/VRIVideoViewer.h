#pragma once

#include "upload/TRVideoUploadLink.h"
#include "video/VRIExportController.h"
#include "video/VRIExportDelegate.h"
#include "video/VRIVideoDelivery.h"

#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class TRVideoSaver;
class UploaderProxy;
class VRIMediaPlayer;
class VRIMovieView;
class VRITopPanel;
class VRIVideoViewerBottomPanel;

// The window in which a movie is watched before it is delivered: the recorder opens every
// finished recording in it, the shell opens movie files in it. It plays the movie, lets the
// user trim it between two handles, name it and choose MP4 or GIF, and saves or sends the kept
// part (VRIVideoDelivery). Unless the settings keep every movie, a fresh recording is removed
// from the movie folder once it was delivered and the window is gone.
class VRIVideoViewer : public QWidget, public TRVideoUploadLink, public VRIExportDelegate {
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
    };

    static constexpr int minimumWidth = 770;
    static constexpr int minimumHeight = 402;

    explicit VRIVideoViewer(Environment environment);
    ~VRIVideoViewer() override;

    // Opens a movie; it is not a fresh recording.
    void setVideoFilePath(const QString& path);
    // Opens a recording the recorder just finished: it may be removed once delivered.
    void setVideoFilePathFromRecorder(const QString& path);
    void setSizeDimensionOfMovie(QSize size) { m_sizeDimensionOfMovie = size; }
    QSize sizeDimensionOfMovie() const { return m_sizeDimensionOfMovie; }
    QString videoFilePath() const { return m_localVideoPath; }

    // Centred at its minimum size on the primary screen, in front.
    void show();
    // Pauses, lets the player go; a delivered fresh recording is removed.
    void hide();
    void playPause();
    void toStart();

    // The title made safe for a file name, with the extension of the chosen type.
    QString getMovieTitle() const;
    // 0 MP4, 1 GIF.
    int getFormat() const;

    // The save panel.
    void save();
    // Writes the kept part in the chosen format to the path, then hides.
    void saveVideoToPath(const QString& path);
    void uploadButtonPressed();
    void defaultUpload();
    void uploadToService(int service) override;
    void uploadToTavrilenFolder(const QString& folder) override;
    // 1 Facebook, 2 Twitter (through the maker's cloud), 3 e-mail, 4 iCloud Drive.
    void shareToService(int code) override;
    // Shows the export menu under the upload button, or hides it when it shows.
    void exportButtonPressed();

    void videoUploadFinish(const QString& filePath) override;

    VRITopPanel* topPanel() const { return m_tbTop; }
    VRIVideoViewerBottomPanel* bottomPanel() const { return m_bottomPanel; }
    VRIVideoDelivery& delivery() { return m_delivery; }
    VRIExportController& exportController() { return m_exportController; }
    VRIMediaPlayer* player() const { return m_player.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void installShortcuts();
    VRIVideoDelivery::Request request() const;
    void openMovie(const QString& path, bool fresh);
    // Builds the item, hands it to the upload and hides after an accepted one when asked to.
    void upload(const std::function<bool(const std::shared_ptr<TRUploadObject>&)>& send, int preferencesService);
    void tell(const QString& title, const QString& text);

    Environment m_env;
    VRIVideoDelivery m_delivery;
    VRIExportController m_exportController;
    VRITopPanel* m_tbTop = nullptr;
    VRIMovieView* m_movieView = nullptr;
    VRIVideoViewerBottomPanel* m_bottomPanel = nullptr;
    std::unique_ptr<VRIMediaPlayer> m_player;
    QString m_localVideoPath;
    QSize m_sizeDimensionOfMovie;
};
