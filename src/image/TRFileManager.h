#pragma once

#include "foundation/TRError.h"
#include "image/TRFileStore.h"
#include "image/TRImageData.h"
#include "image/TRMovieExportJobs.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TRAdvancedSettingsItem;
class TRImage;
class TRLogManager;
class TRScheduler;

// Where images become bytes and files: encodes an image as PNG, JPEG or the smaller of both
// with the user's quality, writes images saved without a panel (the after-capture save,
// "Always Save", the editor's default save) under unique names in the default save folder and
// temporary ones in the private temporary folder, writes data and text files, exports a part
// of a movie as MPEG-4, empties folders, and answers MIME questions about file paths.
//
// Every file is written atomically (a temporary file beside it, then a rename), so a reader
// never finds half a file. Saves into the save folder and the movie folder never replace an
// existing file: a taken name gets "(1)" ... "(255)", then a time stamp. Temporary files (for
// the program's own use) go into a new private folder of their own inside the temporary
// folder, under their sanitised title; files handed to other programs (the clipboard, the
// external editor) the same way inside the handed-out folder, which start-up does not empty.
//
// Encoding and writing may be called from any thread; the movie export runs on a worker and
// calls back on the main thread.
class TRFileManager {
public:
    struct Environment {
        // The Advanced settings (formats, quality, Retina shrink), read on every call.
        std::function<std::shared_ptr<TRAdvancedSettingsItem>()> advanced;
        QString defaultSaveDir; // where images saved without a panel go
        QString tmpDir; // private (0700): temporary images and movies, emptied at start
        QString moviesDir; // exported movies
        TRLogManager* log = nullptr;
        TRScheduler* clock = nullptr; // time stamps of names past the numbered ones
        // Private (0700): files handed to other programs, kept until they are old. Empty: the
        // temporary folder.
        QString handedOutDir;
        // Notes of the movie exports being written (where each one's temporary file lies), so
        // that a start after the program was killed removes what they left; empty: none kept.
        QString unfinishedDir;
    };

    // The movie export's end: the written path, or nothing and what went wrong.
    using MovieCompletion = TRMovieExportJobs::Completion;
    // The share of the movie export done so far, 0 to 1.
    using MovieProgress = TRMovieExportJobs::Progress;

    static inline const QString errorDomain = QStringLiteral("TRFileManager");
    enum ErrorCode {
        EmptyImage = 1,
        EncodingFailed,
        UnknownFormat,
        WriteFailed,
        FolderFailed,
        MovieFailed,
        MovieCanceled
    };

    // The program's file manager, as the composition root registered it (the clipboard
    // helpers write through it).
    static TRFileManager& instance();
    static void setInstance(TRFileManager* manager);

    explicit TRFileManager(Environment environment);
    // Stops running movie exports and waits for them.
    ~TRFileManager();
    TRFileManager(const TRFileManager&) = delete;
    TRFileManager& operator=(const TRFileManager&) = delete;

    // MIME type of a file from its name (and, without a known extension, its content).
    static std::optional<QString> mimeForPath(const QString& path);
    // Contains "image" and not "gif".
    static bool isMimeImage(const QString& mime);
    // Contains "video" and "mp4".
    static bool isMimeVideo(const QString& mime);

    // Encodes the image: 0 JPEG at the quality (percent), 1 PNG, 2 both and the shorter kept
    // (a tie keeps the JPEG); with shrinkRetina at one pixel per point. An image that cannot
    // be encoded (empty, too large for memory) gives no data and the error; so does an
    // unknown format, whose format is reported back unchanged.
    TRImageData dataFromImage(const TRImage& image, int format, unsigned quality, bool shrinkRetina,
                              TRError* error = nullptr) const;
    // The same with the "Shrink Retina" setting; with the "JPEG Quality" too; with the "Image
    // File Format" too.
    std::optional<QByteArray> dataFromImage(const TRImage& image, int format, unsigned quality) const;
    std::optional<QByteArray> dataFromImage(const TRImage& image, int format) const;
    std::optional<QByteArray> dataFromImage(const TRImage& image) const;
    // A preview: PNG at one pixel per point.
    TRImageData dataFromIPreviewmage(const TRImage& image) const;

    // Creates the missing folders of the path, then replaces the file atomically. The path,
    // or nothing when the folders or the file could not be written (logged).
    std::optional<QString> saveData(const QByteArray& data, const QString& path, TRError* error = nullptr) const;
    std::optional<QByteArray> readDataAtPath(const QString& path) const;
    // The text's UTF-8 bytes through saveData.
    std::optional<QString> saveText(const QString& text, const QString& path, TRError* error = nullptr) const;
    // Nothing when the file cannot be read or is not UTF-8.
    std::optional<QString> readTextAtPath(const QString& path) const;
    // The path's folder (its parent when the path has an extension) exists or was made.
    bool createDirsForPath(const QString& path) const;
    // Removes every entry of the folder (folders with their contents); true when all went or
    // the folder does not exist. Each step is logged.
    bool cleanDirectory(const QString& path) const;

    // Encodes and writes the image to the given path, replacing a file there.
    std::optional<QString> saveImageAtPath(const TRImage& image, const QString& path, int format, unsigned quality,
                                           bool shrinkRetina, TRError* error = nullptr) const;
    std::optional<QString> saveImageAtPath(const TRImage& image, const QString& path, int format,
                                           unsigned quality) const;
    std::optional<QString> saveImageAtPath(const TRImage& image, const QString& path, int format) const;
    // Saves into the default save folder under the sanitised name, made unique; the extension
    // is that of the encoding produced (format 2 names the file by the one it kept). The folder
    // a save panel chose is not used: it is only where the next panel opens.
    std::optional<QString> saveImage(const TRImage& image, const QString& name) const;
    std::optional<QString> saveImage(const TRImage& image, const QString& name, int format,
                                     TRError* error = nullptr) const;
    // Encodes and writes to the path (the name is not used).
    std::optional<QString> saveImageForPath(const TRImage& image, const QString& name, int format, const QString& path,
                                            TRError* error = nullptr) const;
    // Saves a temporary file under the sanitised name in a new private folder of its own.
    std::optional<QString> saveTmpImage(const TRImage& image, const QString& name) const;
    std::optional<QString> saveTmpImage(const TRImage& image, const QString& name, int fileFormat,
                                        TRError* error = nullptr) const;
    // Files handed to the clipboard, drags and other programs: the same, in the handed-out folder.
    std::optional<QString> saveSystemTmpImage(const TRImage& image, const QString& name) const;
    std::optional<QString> saveSystemTmpImage(const TRImage& image, const QString& name, int fileFormat,
                                              TRError* error = nullptr) const;
    // For the start, while no export runs: removes the temporary files that exports noted in the
    // folder left (a kill mid-export), wherever they lie, and the notes. The count removed.
    static int removeUnfinishedExports(const QString& unfinishedDir);

    // Removes what the handed-out folder holds that has not changed for handedOutKeepDays (a
    // program may still have a file open that long; an editor that saves it keeps it). The
    // count removed; each removal and failure is logged.
    int removeOldHandedOutFiles() const;
    static constexpr int handedOutKeepDays = 7;

    // Where a save of the name and format would go without numbering, in the default save
    // folder; nothing is written. Format 2 gives the ".png" path.
    QString getPathForPrevImageWithName(const QString& name, int format) const;

    // Exports the part from start to end (fractions of the duration) of the movie file to the
    // path: format 0 MPEG-4 (the whole movie is copied; a part is re-encoded), any other an
    // animated GIF of fps frames a second at quality percent of the picture's size (full size
    // above 98); replacing a file there once the new one is complete. Returns at once; the
    // completion (and progress) run on the main thread.
    void saveMovie(const QString& originalPath, double start, double end, const QString& atPath, int format,
                   int quality, int fps, MovieCompletion completion, MovieProgress progress = {});
    // The bytes such a GIF would take; nothing when the movie cannot be read. Runs on the
    // calling thread (a short sample is encoded).
    static std::optional<std::uint64_t> estimateGifSize(const QString& originalPath, double start, double end,
                                                        int quality, int fps);
    // MPEG-4 into the movie folder under the sanitised name, made unique.
    void saveMovie(const QString& originalPath, double start, double end, const QString& name,
                   MovieCompletion completion, MovieProgress progress = {});
    // MPEG-4 into a new private folder inside the temporary folder, under the sanitised name.
    void saveTmpMovie(const QString& originalPath, double start, double end, const QString& name,
                      MovieCompletion completion, MovieProgress progress = {});
    // The same as an animated GIF (see saveMovie).
    void saveTmpGif(const QString& originalPath, double start, double end, const QString& name, int quality, int fps,
                    MovieCompletion completion, MovieProgress progress = {});

    // A name safe to use as one file name in a folder: sanitised, without control characters
    // or leading dots, at most 200 bytes; "sanitized_name" when nothing is left.
    static QString safeFileName(const QString& name);
    // The extension of an image format code; "png" for a code without one.
    static QString imageExtension(int format);

private:
    std::shared_ptr<TRAdvancedSettingsItem> advanced() const;
    unsigned jpegQuality() const;
    bool shrinkRetina() const;
    int imageFileFormat() const;
    // folder: where the file goes; privateParent instead: a new private folder inside it.
    std::optional<QString> saveNewImage(const TRImage& image, const QString& folder, const QString& privateParent,
                                        const QString& name, int format, bool numbered, TRError* error) const;
    QString handedOutDir() const;
    void saveTmpMovie(const QString& originalPath, double start, double end, const QString& name,
                      TRMovieExportJobs::Format kind, MovieCompletion completion, MovieProgress progress);

    Environment m_environment;
    TRFileStore m_store;
    // Declared last: going first, it stops the exports that use the store.
    TRMovieExportJobs m_movieJobs;
};
