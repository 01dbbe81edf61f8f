#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QClipboard;
class QMimeData;
class TRAdvancedSettingsItem;
class TRFileManager;
class TRImage;

// Puts images, links and colours on a pasteboard: the clipboard, or the data of a drag (which
// the caller hands to QDrag). What an image write puts there follows the Advanced settings of
// that pasteboard: its copy flags (1 the image, 2 the link of an image file, 4 the file) and
// its image form (0 the image data, 1 a PNG file, 2 a JPEG file). Image data goes as PNG
// under "image/png", files and links as file URLs under "text/uri-list", texts as
// "text/plain". Files handed over are written into a private folder of their own under the
// image's title. Clipboard writes belong on the main thread.
namespace TRPasteboard {

inline const QString imageType = QStringLiteral("image/png");
inline const QString jpegType = QStringLiteral("image/jpeg");
inline const QString urlType = QStringLiteral("text/uri-list");
inline const QString stringType = QStringLiteral("text/plain");

struct Environment {
    TRFileManager* files = nullptr;
    std::shared_ptr<TRAdvancedSettingsItem> advanced;
};
// The shared file manager and the current settings.
Environment shared();

// The image as the flags and image form of the pasteboard say, with the "Image File Format"
// or the given format (0 JPEG, 1 PNG, 2 the smaller) for a file it writes. Replaces what the
// pasteboard held; flags 0 leave it empty.
void insertImage(QClipboard& clipboard, const TRImage& image, const Environment& environment = shared());
void insertImage(QClipboard& clipboard, const TRImage& image, int format, const Environment& environment = shared());
void insertImage(QMimeData& drag, const TRImage& image, const Environment& environment = shared());
void insertImage(QMimeData& drag, const TRImage& image, int format, const Environment& environment = shared());

// The text alone as plain text, when the pasteboard's flags have the image flag (1); otherwise
// the pasteboard is left as it is.
void insertURLString(QClipboard& clipboard, const QString& text, const Environment& environment = shared());
void insertURLString(QMimeData& drag, const QString& text, const Environment& environment = shared());
// The text alone as plain text, whatever the flags.
void forceInsertURLString(QClipboard& clipboard, const QString& text);
void forceInsertURLString(QMimeData& drag, const QString& text);

// The image's bytes, whatever the flags: JPEG under "image/jpeg" when the "Image File Format"
// is 0, else PNG under "image/png", in place of what the pasteboard held. The format argument
// is not used.
void forceInsertImage(QClipboard& clipboard, const TRImage& image, int format,
                      const Environment& environment = shared());
void forceInsertImage(QMimeData& drag, const TRImage& image, int format, const Environment& environment = shared());

// The colour as its six hexadecimal digits (plain text) and as a colour.
void insertColor(QClipboard& clipboard, const QColor& color);
void insertColor(QMimeData& drag, const QColor& color);

// Reading a pasteboard, whoever wrote it: this program (whose own clipboard Qt hands back as
// written, with the bytes under their image type) or another one (whose image Qt also offers
// decoded). Clipboard reads belong on the main thread.
//
// Whether it holds an image as data: Qt's decoded image or bytes of an image type Qt reads.
// Only the types are looked at.
bool hasImage(const QMimeData* data);
// That image, PNG first; a null image when there is none or none decodes.
QImage readImage(const QMimeData* data);
// The local files it names as file URLs, in order.
QStringList readFiles(const QMimeData* data);

} // namespace TRPasteboard
