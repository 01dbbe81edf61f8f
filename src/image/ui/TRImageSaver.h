#pragma once

#include "foundation/ui/TRLocalSaver.h"
#include "image/TRImageSaverLink.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class TRAnalytics;
class TRFileManager;
class TRImage;
class TRImageSaverPanel;
class TRSettingsManager;
class TRUserAlerts;

// The save panel for images: the folder, the name, and under them the file format, JPEG
// quality, Retina shrink and the size of the file those choices give, kept up to date while
// they change. The folder of a save that worked becomes the settings' "Save Directory", where
// the next panel opens; the other choices are for this save only. A save that fails (a full
// disk, a folder that cannot be written) is told and the panel opens again with the same
// choices, so the image is not lost. One per program: the editor, the after-capture save and
// the save after a download share it. Main thread.
class TRImageSaver : public QObject, public TRLocalSaver, public TRImageSaverLink {
    Q_OBJECT
public:
    struct Environment {
        TRSettingsManager& settings;
        TRFileManager& files;
        // "Image saved" under the tray icon, its click showing the file; none leaves it out.
        std::function<void(const QString& path)> imageSaved;
        TRAnalytics* usage = nullptr;
        // The largest pixels per point over the screens: above 1 the panel offers Retina shrink.
        std::function<qreal()> maxPixelRatio;
        // Hears of a save that failed; none: the error log only.
        TRUserAlerts* alerts = nullptr;
    };

    explicit TRImageSaver(Environment environment);
    ~TRImageSaver() override;

    // Opens the panel for the image, with the settings' format; the completion gets the path
    // written, or the empty string when the user cancelled (a failed write opens the panel again).
    void saveImage(const std::shared_ptr<TRImage>& image, const QString& name, Completion completion) override;
    // The same in a format (0 JPEG, 1 PNG, 2 the smaller), kept above the window (may be none).
    void saveImage(const std::shared_ptr<TRImage>& image, const QString& name, int format, QWidget* window,
                   Completion completion);

    // The name the panel proposes: shorter than 240 characters as it is, else its first 240
    // followed by "...", made a safe file name.
    static QString proposedName(const QString& name);
    // The size label for a byte count and the format it came out in.
    static QString volumeText(std::uint64_t bytes, int format);

    TRImageSaverPanel& panel() { return *m_panel; }

private:
    void preparePanel(const QString& name, int format);
    // The folder the panel opens in: the "Save Directory" while it is a folder, else the
    // default save folder (made when it is missing).
    QString panelFolder() const;
    // Tells the user why the image could not be written there, and opens the panel again with
    // that folder, name and the choices made.
    void saveFailed(const QString& path, const QString& why);
    void setAllowedFormat(int format);
    void formatChanged();
    void markVolume();
    void calculateVolume();
    void finished(int result);

    Environment m_env;
    TRImageSaverPanel* m_panel;
    std::shared_ptr<TRImage> m_image;
    Completion m_handler;
    // A size change that came while the last calculation's pause ran: calculated once it ends.
    bool m_volumeDirty = false;
    QTimer m_volumePause;
};
