#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TRImage;
class TRImageUploadLink;
class TRLogManager;

// What the desktop's "Upload with Tavrilen" hands the program: each file goes to the default
// upload service as its own upload, in the order given. A folder is not uploaded (the user's
// activity log says why) and a missing or unreadable path, or one that is not a regular file, is
// passed over and the user told why; a HEIC photo is uploaded as an image re-encoded in the
// image format of the settings, since few browsers show HEIC, and a file that cannot become an
// upload item is tried once more as an image. With "Apply template to opened files" on, each
// item goes under the file-name template's title.
// What "Open with Tavrilen" hands it (an image file, or image data: a "data:" link) takes the
// after-capture way of code 0: the clipboard as the copy settings say, "Always Save", the
// editor. Data is titled by the file-name template for "Image". A file that is missing,
// unreadable, not a regular file (a FIFO, a device: never read) or no image is refused, and the
// user is told why; data that is no image is logged.
class TRServiceController {
public:
    struct Environment {
        TRLogManager& log;
        // Uploads, where built.
        std::function<TRImageUploadLink*()> uploads;
        // An image file loaded as the program titles opened files; none when it is no image.
        std::function<std::shared_ptr<TRImage>(const QString& path)> loadImage;
        // Whether opened files take the file-name template's titles, and that title for an item
        // name and a MIME type.
        std::function<bool()> applyTemplate = {};
        std::function<QString(const QString& itemName, const QString& type)> titled = {};
        // The after-capture dispatch of an opened image with code 0 (once start-up has finished).
        std::function<void(const std::shared_ptr<TRImage>& image)> openImage = {};
        // Tells the user why a file was not taken.
        std::function<void(const QString& text)> tell = {};
    };

    static inline const QString folderText = QStringLiteral(
        "Unfortunately, Zemla don't support folder uploading, yet.\nStay tuned, and we'll add this feature in the "
        "next updates!");

    static inline const QString cantParseText
        = QStringLiteral("Zemla cant parse this type of file as image. If you think it should, please write to us at "
                         "support@zemla.app and attach the file.");

    explicit TRServiceController(Environment environment);

    // False when the file is no image.
    bool openWithTavrilen(const QString& path);
    // Image data handed over; false when it is no image.
    bool openImageData(const QByteArray& data);
    void uploadWithTavrilen(const QStringList& paths);

    // The bytes a "data:" link holds (percent-encoded or Base64); none for any other link.
    static std::optional<QByteArray> dataOfURL(const QUrl& url);

private:
    Environment m_env;
};
