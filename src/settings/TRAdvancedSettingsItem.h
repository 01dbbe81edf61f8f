/*
 * Gives typed access to one settings group and translates its format codes into extensions and
 * MIME types. Each accessor pair forwards to one child item, which holds the value and, for the
 * codes, refuses anything outside its range. The items are shared with the list in
 * TRComplexSettingItem, so a value restored from JSON shows up in the getters, and a value set
 * here goes into the next JSON written. The instance lookups read the current format and pass it
 * to the static ones.
 */
#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TREnumSettingItem.h"
#include "settings/TRIntegerSettingItem.h"
#include "settings/TRStringSettingItem.h"

#include <QStringList>

// Output formats and their quality, always-save flags, what copy and drag and drop carry, the
// file-name template and the clipboard command; and the tables from format codes to file
// extensions and MIME types.
class TRAdvancedSettingsItem : public TRComplexSettingItem {
public:
    // These numbers are what the item stores, and 0 and 1 are also the keys of the image table, so
    // renumbering would change the meaning of saved settings.
    enum ImageFormat : std::uint8_t { JPEG = 0, PNG = 1, Smallest = 2 };
    enum VideoFormat : std::uint8_t { MPEG4 = 0, GIF = 1 };
    // Copy flags: what goes on a pasteboard.
    enum CopyFlag : std::uint8_t { CopyImage = 1, CopyLink = 2, CopyFile = 4 };
    // The form of the image on a pasteboard.
    enum ImageForm : std::uint8_t { ImageData = 0, PNGFile = 1, JPEGFile = 2 };

    // The key names this group inside its parent's JSON object; the children's own keys are fixed
    // in the constructor.
    explicit TRAdvancedSettingsItem(const QString& key);

    std::uint8_t imageFileFormat() const { return m_imageFileFormat->value(); }
    // A code above 2 is refused and the old one stays; the caller is not told, so read the value
    // back if it matters.
    void setImageFileFormat(std::uint8_t code) { m_imageFileFormat->setValue(code); }
    std::uint64_t jpegQuality() const { return m_jpegQuality->value(); }
    void setJpegQuality(std::uint64_t percent) { m_jpegQuality->setValue(percent); }
    bool alwaysSave() const { return m_alwaysSave->value(); }
    void setAlwaysSave(bool on) { m_alwaysSave->setValue(on); }
    bool alwaysSaveMovie() const { return m_alwaysSaveMovie->value(); }
    void setAlwaysSaveMovie(bool on) { m_alwaysSaveMovie->setValue(on); }
    bool shrinkRetina() const { return m_shrinkRetina->value(); }
    void setShrinkRetina(bool on) { m_shrinkRetina->setValue(on); }
    std::uint8_t videoFileFormat() const { return m_videoFileFormat->value(); }
    void setVideoFileFormat(std::uint8_t code) { m_videoFileFormat->setValue(code); }
    std::uint64_t gifFPS() const { return m_gifFPS->value(); }
    void setGifFPS(std::uint64_t fps) { m_gifFPS->setValue(fps); }
    std::uint64_t gifQuality() const { return m_gifQuality->value(); }
    void setGifQuality(std::uint64_t percent) { m_gifQuality->setValue(percent); }
    std::uint8_t getClipboardCopyFlags() const { return m_clipboardCopyFlags->value(); }
    // Flags are or-ed together: image and file is 1 | 4 = 5. The item checks only the range 0 to
    // 7, which covers every combination of the three bits, 0 (nothing) included.
    void setClipboardCopyFlags(std::uint8_t flags) { m_clipboardCopyFlags->setValue(flags); }
    std::uint8_t getDragAndDropCopyFlags() const { return m_dragAndDropCopyFlags->value(); }
    void setDragAndDropCopyFlags(std::uint8_t flags) { m_dragAndDropCopyFlags->setValue(flags); }
    QString filenameTemplate() const { return m_filenameTemplate->string(); }
    void setFilenameTemplate(const QString& text) { m_filenameTemplate->setValue(text); }
    bool applyTemplateToOpenedFiles() const { return m_applyTemplateToOpenedFiles->value(); }
    void setApplyTemplateToOpenedFiles(bool on) { m_applyTemplateToOpenedFiles->setValue(on); }
    std::uint8_t icloudActions() const { return m_icloudActions->value(); }
    void setIcloudActions(std::uint8_t code) { m_icloudActions->setValue(code); }
    bool syncScreenshotsOnly() const { return m_syncScreenshotsOnly->value(); }
    void setSyncScreenshotsOnly(bool on) { m_syncScreenshotsOnly->setValue(on); }
    bool openFromClipboard() const { return m_openFromClipboard->value(); }
    void setOpenFromClipboard(bool on) { m_openFromClipboard->setValue(on); }
    std::uint8_t dragAndDropImageFormat() const { return m_dragAndDropImageFormat->value(); }
    // Takes an ImageForm code, not an ImageFormat one: 0 is ImageData here but JPEG there.
    void setDragAndDropImageFormat(std::uint8_t code) { m_dragAndDropImageFormat->setValue(code); }
    std::uint8_t copyImageFormat() const { return m_copyImageFormat->value(); }
    void setCopyImageFormat(std::uint8_t code) { m_copyImageFormat->setValue(code); }

    // Extensions of a format code, the one for new files first; empty for a code without a row
    // (the "smallest" image format has none: the encoder reports which format it produced).
    static QStringList imageFileExtensionsForType(int code);
    // The first extension of the row, so JPEG gives "jpg" and not "jpeg"; test for none before
    // using it.
    static std::optional<QString> imageFileExtensionForType(int code);
    static std::optional<QString> imageMimeForType(int code);
    static QStringList videoFileExtensionsForType(int code);
    static std::optional<QString> videoFileExtensionForType(int code);
    static std::optional<QString> videoMimeForType(int code);
    // The same for the current formats.
    std::optional<QString> imageFileExtension() const { return imageFileExtensionForType(imageFileFormat()); }
    // None while the format is Smallest. Each call reads the format anew, so a change between two
    // calls can pair the extension of one format with the MIME type of another; read the code once
    // and use the static lookups when they must match.
    std::optional<QString> imageMime() const { return imageMimeForType(imageFileFormat()); }
    std::optional<QString> videoFileExtension() const { return videoFileExtensionForType(videoFileFormat()); }
    std::optional<QString> videoMime() const { return videoMimeForType(videoFileFormat()); }

private:
    // The pointers are const, so the accessors keep reaching the items made in the constructor.
    // Swapping one with replaceItem would change the JSON list only, and the accessors would go on
    // using the old item.
    const std::shared_ptr<TREnumSettingItem> m_imageFileFormat;
    const std::shared_ptr<TRIntegerSettingItem> m_jpegQuality;
    const std::shared_ptr<TRBooleanSettingItem> m_alwaysSave;
    const std::shared_ptr<TRBooleanSettingItem> m_alwaysSaveMovie;
    const std::shared_ptr<TRBooleanSettingItem> m_shrinkRetina;
    const std::shared_ptr<TREnumSettingItem> m_videoFileFormat;
    const std::shared_ptr<TRIntegerSettingItem> m_gifFPS;
    const std::shared_ptr<TRIntegerSettingItem> m_gifQuality;
    const std::shared_ptr<TREnumSettingItem> m_clipboardCopyFlags;
    const std::shared_ptr<TREnumSettingItem> m_dragAndDropCopyFlags;
    const std::shared_ptr<TRStringSettingItem> m_filenameTemplate;
    const std::shared_ptr<TRBooleanSettingItem> m_applyTemplateToOpenedFiles;
    const std::shared_ptr<TREnumSettingItem> m_icloudActions;
    const std::shared_ptr<TRBooleanSettingItem> m_syncScreenshotsOnly;
    const std::shared_ptr<TRBooleanSettingItem> m_openFromClipboard;
    const std::shared_ptr<TREnumSettingItem> m_dragAndDropImageFormat;
    const std::shared_ptr<TREnumSettingItem> m_copyImageFormat;
};
