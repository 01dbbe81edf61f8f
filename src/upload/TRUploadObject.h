#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TRFileManager;
class TRImage;
class TRImageEditorLink;
class TRLogManager;

// One item to upload: a capture or edited image (encoded), a file from disk (its path: the
// uploads read it as they send), with its title, extension, MIME type,
// size, a small preview, the destination service and the facts the uploaders need. The makers
// encode images, read files and make previews: they may run on any thread (callers run them on
// a worker); the finished object then belongs to the main thread.
class TRUploadObject {
public:
    struct Environment {
        TRFileManager* files = nullptr;
        TRLogManager* log = nullptr;
        // The Advanced settings: image file format (0 JPEG, 1 PNG, 2 the smaller), JPEG
        // quality, Retina shrink.
        std::function<int()> imageFileFormat;
        std::function<unsigned()> jpegQuality;
        std::function<bool()> shrinkRetina;
        // The image editor's file format while its window is visible; none otherwise.
        std::function<std::optional<int>()> visibleEditorFormat;
        // A movie's first picture, or a null image and the reason; none: movies get no preview.
        std::function<QImage(const QString& path, QString* why)> moviePicture;

        // The shared file manager, log and settings, movies read by the movie module; the
        // editor's format is the composition root's to add.
        static Environment shared();
        // The editor's format as the editor says it (none without an editor).
        static std::function<std::optional<int>()> visibleFormatOf(const TRImageEditorLink* editor);
    };

    // Previews are at most this many bytes.
    static constexpr std::int64_t maxPreviewSize = 1200000;
    // File items get an image preview only up to this size.
    static constexpr std::int64_t maxCaptionedPreviewSource = 16777215;

    // An image with the settings' image file format.
    static std::shared_ptr<TRUploadObject> initWithImage(const std::shared_ptr<TRImage>& image,
                                                         const Environment& environment);
    // An image in the format (0 JPEG, 1 PNG, 2 the smaller of both). An unedited image opened
    // from a file is sent as that file's bytes. None when the image cannot be encoded.
    static std::shared_ptr<TRUploadObject> initWithImage(const std::shared_ptr<TRImage>& image, int fileFormat,
                                                         const Environment& environment);
    // A file: its contents, MIME type, title and preview. None when it cannot be read.
    static std::shared_ptr<TRUploadObject> initWithFilepath(const QString& path, const Environment& environment);
    // A file whose title and extension come from the given title (the video viewer's).
    static std::shared_ptr<TRUploadObject> initWithFilepath(const QString& path, const QString& titleForCapture,
                                                            const Environment& environment);
    // A downloaded file of a known MIME type and size: nothing is read, no preview is made.
    static std::shared_ptr<TRUploadObject> initWithFilepath(const QString& path, const QString& mime,
                                                            std::uint64_t size, const Environment& environment);
    static std::shared_ptr<TRUploadObject> initWithFilepath(const QString& path, const QString& mime,
                                                            std::uint64_t size, const QString& titleForCapture,
                                                            const Environment& environment);
    // A movie's first picture, read by the movie module; a null image, and why, when there is none.
    static QImage movieFirstPicture(const QString& path, QString* why);
    // A new item of the source image as PNG; none when the image has gone.
    std::shared_ptr<TRUploadObject> copy(const Environment& environment) const;

    // The preview of an image: the image itself when a side is below 200 pixels, else a copy
    // whose longer side is 200 pixels.
    static std::shared_ptr<TRImage> previewForImage(const std::shared_ptr<TRImage>& image);
    // The preview encoded (0 JPEG, 1 PNG, 2 the smaller) at full quality; none when it cannot
    // be encoded or is longer than maxPreviewSize. The format actually used goes to *format.
    static std::optional<QByteArray> dataFromPreviewImage(const TRImage& image, int& format,
                                                          const Environment& environment);

    // What is sent: the bytes, or the file at filepath() when there are none.
    const std::optional<QByteArray>& data() const { return m_data; }
    // A file handed over for upload: sent from disk, but its form part is named as the bytes of
    // an item are (a downloaded file's part keeps the file's own name).
    bool partNamedAsData() const { return m_partNamedAsData; }
    std::uint64_t size() const { return m_size; }
    std::uint64_t getSize() const { return m_size; }
    const QString& filepath() const { return m_filepath; }
    // The title made safe, with "." and the extension.
    QString title() const;
    QString filename() const { return title(); }
    // The title as given, without the extension.
    const QString& storedTitle() const { return m_title; }
    // Keeps the title; title() makes it safe.
    void setTitle(const QString& title) { m_title = title; }
    const QString& extension() const { return m_extension; }
    const QString& mime() const { return m_mime; }
    bool isImage() const;
    const std::optional<QByteArray>& previewData() const { return m_previewData; }
    const QString& previewMime() const { return m_previewMime; }
    void setPreview(const QByteArray& data, const QString& mime);
    const std::optional<double>& width() const { return m_width; }
    const std::optional<double>& height() const { return m_height; }
    // The source image while it lives.
    std::shared_ptr<TRImage> getImage() const { return m_image.lock(); }

    std::int32_t service() const { return m_service; }
    void setService(std::int32_t service) { m_service = service; }
    // After-upload share target: 0 none, 1 Facebook, 2 Twitter, 3 e-mail.
    std::int32_t shareService() const { return m_shareService; }
    void setShareService(std::int32_t service) { m_shareService = service; }
    QStringList& tags() { return m_tags; }
    const QStringList& tags() const { return m_tags; }
    const QString& comments() const { return m_comments; }
    void setComments(const QString& comments) { m_comments = comments; }
    const QString& source() const { return m_source; }
    void setSource(const QString& source) { m_source = source; }
    const QString& originalId() const { return m_originalId; }
    // Where the unedited capture was kept already ("Always Save"); empty if it was not.
    const QString& savedCopy() const { return m_savedCopy; }
    void setOriginalId(const QString& id) { m_originalId = id; }
    const QString& teamID() const { return m_teamID; }
    void setTeamID(const QString& id) { m_teamID = id; }
    const QString& resnapOwnerID() const { return m_resnapOwnerID; }
    void setResnapOwnerID(const QString& id) { m_resnapOwnerID = id; }
    const QString& resnapDestinationID() const { return m_resnapDestinationID; }
    void setResnapDestinationID(const QString& id) { m_resnapDestinationID = id; }
    const QString& resnapOwnerName() const { return m_resnapOwnerName; }
    void setResnapOwnerName(const QString& name) { m_resnapOwnerName = name; }
    bool afterScreenshoUpload() const { return m_afterScreenshoUpload; }
    void setAfterScreenshoUpload(bool on) { m_afterScreenshoUpload = on; }
    bool fromImageEditor() const { return m_fromImageEditor; }
    void setFromImageEditor(bool on) { m_fromImageEditor = on; }
    bool fromVideoEditor() const { return m_fromVideoEditor; }
    void setFromVideoEditor(bool on) { m_fromVideoEditor = on; }
    bool dontShowOpenInSlack() const { return m_dontShowOpenInSlack; }
    void setDontShowOpenInSlack(bool on) { m_dontShowOpenInSlack = on; }
    bool toYourself() const { return m_toYourself; }
    void setToYourself(bool on) { m_toYourself = on; }
    bool toCloud() const { return m_toCloud; }
    void setToCloud(bool on) { m_toCloud = on; }

    // Releases the heavy parts once the upload is over, by the service it went to: the
    // preview always, the image reference for the maker's cloud, Dropbox, Yandex Disk, Box and
    // every number above 10, the bytes for S3, Google Drive and the team-sharing service.
    void dealocResourses();

private:
    TRUploadObject() = default;
    // A file item: MIME, size, title and extension from the path.
    static std::shared_ptr<TRUploadObject> fileItem(const QString& path, const std::optional<QString>& forcedMime);
    // The editor's format decides the type of a PNG or JPEG file while its window is visible.
    void applyEditorFormat(const Environment& environment);
    // Reads the whole file; false when it cannot be read.
    bool readContents();
    // Whether the file opens for reading (its bytes are read as the upload sends them).
    bool isReadable() const;
    // The file's bytes when it is small enough to be read for a preview.
    std::optional<QByteArray> previewSource() const;
    // A preview from the image, as the makers make it.
    void makePreview(const std::shared_ptr<TRImage>& image, int format, const Environment& environment);
    // A movie file's preview, its first picture, in place of any other; its size becomes the
    // item's. Nothing for other files.
    void makeMoviePreview(const Environment& environment);

    std::optional<QByteArray> m_data;
    bool m_partNamedAsData = false;
    std::weak_ptr<TRImage> m_image;
    std::uint64_t m_size = 0;
    QString m_filepath;
    QString m_title;
    QString m_extension;
    QString m_mime;
    std::optional<QByteArray> m_previewData;
    QString m_previewMime;
    std::optional<double> m_width;
    std::optional<double> m_height;
    std::int32_t m_service = 0;
    std::int32_t m_shareService = 0;
    QStringList m_tags;
    QString m_comments;
    QString m_source;
    QString m_originalId;
    QString m_savedCopy;
    QString m_teamID;
    QString m_resnapOwnerID;
    QString m_resnapDestinationID;
    QString m_resnapOwnerName;
    bool m_afterScreenshoUpload = false;
    bool m_fromImageEditor = false;
    bool m_fromVideoEditor = false;
    bool m_dontShowOpenInSlack = false;
    bool m_toYourself = false;
    bool m_toCloud = false;
};
