#pragma once

#include "video/TRVideoSaverPanel.h"
#include "video/VRIVideoDelivery.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

// Saves the viewed movie: the save panel on the viewer's window with the format, and for a GIF
// the quality and frame rate with the estimated size; on confirmation the kept part is written
// in that format, and the status item says the movie was saved. Main thread.
class TRVideoSaver : public QObject {
    Q_OBJECT

public:
    struct Environment {
        // The "Save Directory" setting.
        std::function<QString()> saveDir;
        std::function<int()> gifQuality;
        std::function<int()> gifFPS;
        // The movie was written there: the status item tells the user.
        std::function<void(const QString& path)> movieSaved;
        // The bytes of a GIF of the part (TRFileManager::estimateGifSize); runs on a worker.
        std::function<std::optional<std::uint64_t>(const QString& movie, double start, double end, int quality,
                                                   int fps)>
            estimate;
    };
    using Completion = std::function<void(const std::optional<QString>& path)>;

    explicit TRVideoSaver(Environment environment);
    ~TRVideoSaver() override;

    // The movie's pixel size, for the GIF's size shown.
    void setVideoSize(QSize size) { m_videoSize = size; }
    // Shows the save panel on the window for the request's part, suggesting the name; the
    // delivery writes the file. The completion gets the path, or nothing when cancelled or failed.
    void saveMovie(const VRIVideoDelivery::Request& request, const QString& name, QWidget* window,
                   VRIVideoDelivery& delivery, Completion completion);

    QFileDialog* panel() const { return m_savePanel; }
    TRVideoSaverPanel* prefsView() const { return m_prefsView; }

    // Extensions of a format: "mp4" for 0, "gif" for 1.
    static QStringList extensionsForType(int format);

private:
    void fileFormatChanged();
    void requestEstimate();
    void calculateVolume();
    void saveChosen(const QString& path);
    void cancel();
    void updateFilters(int format);

    Environment m_env;
    QPointer<QFileDialog> m_savePanel;
    QPointer<TRVideoSaverPanel> m_prefsView;
    VRIVideoDelivery* m_delivery = nullptr;
    VRIVideoDelivery::Request m_request;
    Completion m_handler;
    QSize m_videoSize;
    bool m_computing = false;
    bool m_estimateWanted = false;
};
