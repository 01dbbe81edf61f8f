#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class TRImage;
class TRImageUploadLink;
class TRLogManager;

// What the desktop's "Upload with Tavrilen" hands the program: each file goes to the default
// upload service as its own upload, in the order given. A folder is not uploaded (the user's
// activity log says why) and a missing path is passed over; a HEIC photo is uploaded as an
// image re-encoded in the image format of the settings, since few browsers show HEIC.
class TRServiceController {
public:
    struct Environment {
        TRLogManager& log;
        // Uploads, where built.
        std::function<TRImageUploadLink*()> uploads;
        // An image file loaded as the program titles opened files; none when it is no image.
        std::function<std::shared_ptr<TRImage>(const QString& path)> loadImage;
    };

    static inline const QString folderText = QStringLiteral(
        "Unfortunately, Zemla don't support folder uploading, yet.\nStay tuned, and we'll add this feature in the "
        "next updates!");

    explicit TRServiceController(Environment environment);

    void uploadWithTavrilen(const QStringList& paths);

private:
    Environment m_env;
};
