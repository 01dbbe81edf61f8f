#pragma once

#include "image/TRImageEncodings.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

class TRFilenameTemplate;

// The image that travels through the program: a capture, an image opened from a file or a
// link, one taken from the clipboard or a drop, the editor's result. Pixels live in
// representations (bitmaps whose device pixel ratio gives their own point size); the image has
// a point size of its own. Besides the pixels it carries what later steps need: the title that
// names the file and the upload, where it came from, the cloud identifiers of a re-snap, and a
// few flags. Coordinates of crop and resize rectangles are in points, origin at the bottom
// left, y up.
//
// Held by shared pointer; the initialisers answer null when there is no image to be had.
// Reading from several threads is safe; changing is for the thread that owns the image.
class QImageReader;

class TRImage {
public:
    // An image without representations and of zero size.
    TRImage();
    // An image of a size in points, without representations yet.
    explicit TRImage(const QSizeF& size);
    // An image of a bitmap shown at the size in points; a zero size takes the pixel size.
    explicit TRImage(const QImage& bitmap, const QSizeF& size = QSizeF());

    // Loads an image file and makes one point one pixel. The title is the file name without
    // its extension, or with "Apply template to opened files" on, the template's title with
    // that name as item name. Null when the file is no image.
    static std::shared_ptr<TRImage> initWithContentsOfFile(const QString& path);
    // The same with the setting and the template given (applyTemplate off needs no template).
    static std::shared_ptr<TRImage> initWithContentsOfFile(const QString& path, bool applyTemplate,
                                                           const TRFilenameTemplate* titleTemplate);
    // Loads a local file URL; the title is the file's name (decoded) without its extension and
    // the source is the URL's text. Remote URLs are not fetched here (the downloader does
    // that): they answer null.
    static std::shared_ptr<TRImage> initWithContentsOfURL(const QUrl& url);
    // Decodes encoded image data (the format is recognised by the content); one point one pixel.
    static std::shared_ptr<TRImage> initWithData(const QByteArray& data);
    // A new image of the plain image's pixels and point size, title and source empty texts.
    static std::shared_ptr<TRImage> initWithSimpleImage(const QImage& image);

    // Point size.
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size) { m_size = size; }
    // Representations: bitmaps with their own point size (pixels / device pixel ratio).
    const QList<QImage>& representations() const { return m_representations; }
    void addRepresentation(const QImage& bitmap);
    // The first representation; a null image when there is none.
    QImage bitmap() const;
    // The largest pixel width and height among the representations.
    QSize largestPixelSize() const;

    // A copy with the pixels, size, title and source; every other field at its initial value.
    std::shared_ptr<TRImage> copy() const;
    QString description() const;
    // Makes one point one pixel: the image's and the first representation's point size both
    // become that representation's pixel size. An image without representations stays as it is.
    void dpiFix();
    // A new image scaled by the factor, with this image's title and source; null for a zero
    // size or factor. With isPreview each side starts from the largest pixel size instead of
    // the point size when that is larger.
    std::shared_ptr<TRImage> scale(double factor, bool isPreview) const;
    // A new image of the rectangle's size with the part of this image inside the rectangle
    // (outside it: transparent); title and source copied.
    std::shared_ptr<TRImage> cropImage(const QRectF& rect) const;
    // A new image of the rectangle's size with the whole image drawn into the rectangle (a
    // non-zero origin shifts it); title and source copied.
    std::shared_ptr<TRImage> resizeImage(const QRectF& rect) const;
    // The bottom strip, 700 points high and as wide as the image, re-decoded from PNG.
    static QImage cheatCrop(const TRImage& image);
    // The files these pixels have been encoded into: the file manager reads and fills it, so
    // that one capture is encoded once for the clipboard, its file and its upload.
    TRImageEncodings& encodings() const { return *m_encodings; }
    // Writes the image to the path as JPEG data at full quality, whatever the extension (the
    // last-session file is read back by content). The file is replaced atomically; false when
    // the image cannot be encoded or written.
    bool saveAsPNGWithName(const QString& path) const;

    // Metadata.
    const std::optional<QString>& title() const { return m_title; }
    void setTitle(const std::optional<QString>& title) { m_title = title; }
    const std::optional<QString>& source() const { return m_source; }
    void setSource(const std::optional<QString>& source) { m_source = source; }
    const std::optional<QString>& originalId() const { return m_originalId; }
    void setOriginalId(const std::optional<QString>& id) { m_originalId = id; }
    const std::optional<QString>& resnapOwnerID() const { return m_resnapOwnerID; }
    void setResnapOwnerID(const std::optional<QString>& id) { m_resnapOwnerID = id; }
    const std::optional<QString>& resnapDestionationID() const { return m_resnapDestionationID; }
    void setResnapDestionationID(const std::optional<QString>& id) { m_resnapDestionationID = id; }
    const std::optional<QString>& teamID() const { return m_teamID; }
    void setTeamID(const std::optional<QString>& id) { m_teamID = id; }
    const std::optional<QString>& ownerName() const { return m_ownerName; }
    void setOwnerName(const std::optional<QString>& name) { m_ownerName = name; }
    void setOwnerImageName(const std::optional<QString>& name) { m_ownerName = name; }
    const QStringList& tags() const { return m_tags; }
    QStringList& tags() { return m_tags; }
    void setTags(const QStringList& tags) { m_tags = tags; }
    const std::optional<int>& fromLastSession() const { return m_fromLastSession; }
    void setFromLastSession(const std::optional<int>& value) { m_fromLastSession = value; }
    QScreen* screenID() const { return m_screenID.data(); }
    // The file "Always Save" wrote this capture to, as it was taken; not carried by copies.
    const std::optional<QString>& savedCopy() const { return m_savedCopy; }
    void setSavedCopy(const std::optional<QString>& path) { m_savedCopy = path; }
    void setScreenID(QScreen* screen) { m_screenID = screen; }
    std::int32_t forcefileFormat() const { return m_forcefileFormat; }
    void setForcefileFormat(std::int32_t format) { m_forcefileFormat = format; }
    bool isWindowScreen() const { return m_isWindowScreen; }
    void setIsWindowScreen(bool on) { m_isWindowScreen = on; }
    bool imageEdited() const { return m_imageEdited; }
    void setImageEdited(bool on) { m_imageEdited = on; }
    bool fromDragMe() const { return m_fromDragMe; }
    void setFromDragMe(bool on) { m_fromDragMe = on; }

private:
    // Loads a file (decoding by content); null when it is no image.
    static std::shared_ptr<TRImage> loadFile(const QString& path);
    static std::shared_ptr<TRImage> fromReader(QImageReader& reader);
    // The pixels per point of the first representation against the image's size, at least 1.
    double drawingDensity() const;

    QSizeF m_size;
    QList<QImage> m_representations;

    std::optional<QString> m_title;
    std::optional<QString> m_source;
    std::optional<QString> m_originalId;
    std::optional<QString> m_resnapOwnerID;
    std::optional<QString> m_resnapDestionationID;
    std::optional<QString> m_teamID;
    std::optional<QString> m_ownerName;
    QStringList m_tags;
    std::optional<int> m_fromLastSession;
    std::optional<QString> m_savedCopy;
    QPointer<QScreen> m_screenID;
    std::int32_t m_forcefileFormat = 0;
    bool m_isWindowScreen = false;
    bool m_imageEdited = false;
    bool m_fromDragMe = false;
    // Shared by copies of this object: its keys tell the pixels apart.
    std::shared_ptr<TRImageEncodings> m_encodings = std::make_shared<TRImageEncodings>();
};
