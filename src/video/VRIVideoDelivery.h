#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRUploadObject.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TRFileManager;
class TRLogManager;
class TRProgressTracker;
class TRUserAlerts;

// How a movie leaves the viewer: the chosen part in the chosen format becomes one upload item
// (the movie file itself when it is whole and MP4, else a trimmed MP4 or a GIF in a private
// working file), which the uploads take. It keeps the marks that decide when a fresh recording
// is removed from the movie folder: never while an export still reads it, never before every
// upload of it has reported its own finish, never when the settings keep every movie.
// Main thread; the exports run on workers.
class VRIVideoDelivery : public TRProgressItem {
public:
    struct Environment {
        TRFileManager* files = nullptr;
        TRLogManager* log = nullptr;
        TRUserAlerts* alerts = nullptr;
        TRProgressTracker* tracker = nullptr; // may be null
        TRUploadObject::Environment objects;
        // The movie folder, where a title names the items' files.
        std::function<QString()> moviesDir;
        // The settings: GIF frame rate and quality, "Always Save Movie".
        std::function<int()> gifFPS;
        std::function<int()> gifQuality;
        std::function<bool()> alwaysSaveMovie;
    };
    // What to deliver: the movie, its kept part (fractions) and format (0 MP4, 1 GIF), and the
    // title that names the files.
    struct Request {
        QString moviePath;
        double start = 0;
        double end = 1;
        int format = 0;
        QString title;
        bool untrimmed() const { return start <= 0 && end >= 1; }
    };
    using Ready = std::function<void(const std::shared_ptr<TRUploadObject>& object)>;

    explicit VRIVideoDelivery(Environment environment);
    ~VRIVideoDelivery() override;

    // The viewer opened a movie; a fresh recording may be removed once delivered.
    void movieOpened(const QString& path, bool freshRecording);
    bool freshRecording() const { return m_freshRecording; }
    bool deliveryFinished() const { return m_deliveryFinished; }
    // The viewer showed: nothing is pending from before.
    void viewerShown();

    // Makes the item of the request; ready runs on the main thread once it exists and is not
    // called when the export failed (the user is told why). An upload of the item is then
    // awaited (awaitUpload) before a fresh recording may go.
    void generateUploadObject(const Request& request, Ready ready);
    // The item went to the uploads: its finish notice is awaited. A refused one is forgotten
    // (and its working file removed).
    void awaitUpload(const std::shared_ptr<TRUploadObject>& object);
    void uploadRefused(const std::shared_ptr<TRUploadObject>& object);
    // An upload finished: only the notice of an upload of ours counts. True when it was ours.
    bool videoUploadFinish(const QString& filePath, bool viewerVisible);

    // The viewer hides: a fresh recording nobody waits for goes.
    void viewerHidden();
    // A drag-out wrote its file: the same, once the export that wrote it finished.
    void dragAndDropHide();
    // Writes the request's part in its format to a path the user chose (a drop, the save panel):
    // done gets the path, or nothing when it failed (the user was told).
    void saveToPath(const Request& request, const QString& path, int quality, int fps,
                    std::function<void(const std::optional<QString>&)> done);

    // Removes the fresh recording unless the settings keep movies or an export still reads it
    // (then it goes when the last export ends). True when it was removed.
    bool deleteMovieFromMoviesFolder();

    // The file the title names in the movie folder: folder + "/" + sanitised title + "." + extension.
    QString titlePath(const QString& title, int format) const;

    TRProgress currentProgress() const override;

private:
    void exportStarted();
    // verified: the export wrote a complete file (a deletion it held back may now happen).
    void exportEnded(bool verified);
    void failed(const QString& what, const QString& why);
    void makeObject(const QString& file, const QString& title, bool working, Ready ready);
    void removeWorkingFile(const QString& path);

    Environment m_env;
    QString m_moviePath;
    bool m_freshRecording = false;
    bool m_deliveryFinished = false;
    // Files of uploads whose finish notices are awaited.
    QSet<QString> m_pendingUploads;
    // Working files this delivery wrote (removed once their upload is over).
    QSet<QString> m_workingFiles;
    int m_runningExports = 0;
    bool m_deleteWhenExportsEnd = false;
    double m_progress = 0;
    // Completions of exports still running hold this; the delivery may go before them.
    std::shared_ptr<VRIVideoDelivery*> m_self;
};
