#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class TRImage;
class TRImageUploadLink;
class TRLogManager;

// What the desktop's "Upload with Tavrilen" hands the program: each file goes to the default
// upload service as its own upload, in the order given. A folder is not uploaded (the user's
// activity log says why) and a missing or unreadable path, or one that is not a regular file, is
// passed over and the user told why; a HEIC photo is uploaded as an
// image re-encoded in the image format of the settings, since few browsers show HEIC. With
// "Apply template to opened files" on, a file goes under the file-name template's title.
// What "Open with Tavrilen" hands it opens in the editor; a file that is no image is not opened,
// and the activity log says so. A file that is missing, unreadable, not a regular file (a FIFO,
// a device: never read) or no image is refused, and the user is told why.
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
        // Opens an image in the editor (once start-up has finished).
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
    void uploadWithTavrilen(const QStringList& paths);

private:
    Environment m_env;
};
