/*
 * Builds a settings group of typed child items with their keys, defaults and ranges, and maps
 * image and video format codes to file extensions and MIME types. The constructor hands the same
 * shared items to the base class list, through which TRComplexSettingItem writes and restores them
 * as JSON, while the accessors reach them through the members. The static lookups stand apart from
 * that state: they search two constant tables through trFormatRow and give an empty result for a
 * code without a row.
 */
#include "settings/TRAdvancedSettingsItem.h"

#include <map>

namespace {
// A row must hold at least one extension, since the single-extension lookups take the first
// without checking.
struct TRFormatRecord {
    QStringList extensions;
    QString mime;
};

const std::map<int, TRFormatRecord>& trImageFormats()
{
    // Built once on the first call and never changed, so the row pointers that trFormatRow returns
    // stay valid while the program runs.
    static const std::map<int, TRFormatRecord> table = {
        {0,
         {{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("JPG"), QStringLiteral("JPEG")},
          QStringLiteral("image/jpeg")}},
        {1, {{QStringLiteral("png"), QStringLiteral("PNG")}, QStringLiteral("image/png")}},
    };
    return table;
}

const std::map<int, TRFormatRecord>& trVideoFormats()
{
    static const std::map<int, TRFormatRecord> table = {
        {0,
         {{QStringLiteral("mp4"), QStringLiteral("mpeg"), QStringLiteral("MP4"), QStringLiteral("MPEG")},
          QStringLiteral("video/mp4")}},
        {1, {{QStringLiteral("gif"), QStringLiteral("GIF")}, QStringLiteral("image/gif")}},
    };
    return table;
}

const TRFormatRecord* trFormatRow(const std::map<int, TRFormatRecord>& table, int code)
{
    const auto it = table.find(code);
    return it == table.end() ? nullptr : &it->second;
}
} // namespace

// Each default code must lie within its range: TREnumSettingItem::create returns null otherwise,
// and the accessors dereference without a check. The clipboard flags start at 1 (image only),
// those for drag and drop at 1 + 2 + 4 = 7 (image, link and file). The key strings are the names
// in the JSON, so a value stored under a renamed key finds no child on load and the default stays.
TRAdvancedSettingsItem::TRAdvancedSettingsItem(const QString& key)
    : TRComplexSettingItem(key)
    , m_imageFileFormat(TREnumSettingItem::create(QStringLiteral("Image File Format"), 1, 0, 2))
    , m_jpegQuality(TRIntegerSettingItem::create(QStringLiteral("JPEG Quality"), 100, 50, 100))
    , m_alwaysSave(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Always Save"), false))
    , m_alwaysSaveMovie(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Always Save Movie"), true))
    , m_shrinkRetina(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Shrink Retina"), false))
    , m_videoFileFormat(TREnumSettingItem::create(QStringLiteral("Video File Format"), 0, 0, 1))
    , m_gifFPS(TRIntegerSettingItem::create(QStringLiteral("GIF Frames per second"), 10, 1, 30))
    , m_gifQuality(TRIntegerSettingItem::create(QStringLiteral("GIF Image quality"), 100, 10, 100))
    , m_clipboardCopyFlags(TREnumSettingItem::create(QStringLiteral("ClipboardCopyFlags"), 1, 0, 7))
    , m_dragAndDropCopyFlags(TREnumSettingItem::create(QStringLiteral("DragAndDropCopyFlags"), 7, 0, 7))
    , m_filenameTemplate(std::make_shared<TRStringSettingItem>(QStringLiteral("Filename Template"),
                                                               QStringLiteral("%W %Y-%m-%d %H-%M-%S")))
    , m_applyTemplateToOpenedFiles(
          std::make_shared<TRBooleanSettingItem>(QStringLiteral("Apply template to opened files"), false))
    , m_icloudActions(TREnumSettingItem::create(QStringLiteral("icloud actions"), 0, 0, 3))
    , m_syncScreenshotsOnly(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Screenshots only"), false))
    , m_openFromClipboard(std::make_shared<TRBooleanSettingItem>(QStringLiteral("open from clipboard"), true))
    , m_dragAndDropImageFormat(TREnumSettingItem::create(QStringLiteral("Drag and drop image format"), 0, 0, 2))
    , m_copyImageFormat(TREnumSettingItem::create(QStringLiteral("Copy image format clipboard"), 0, 0, 2))
{
    // An item missing from this list would still work in memory but would be neither written nor
    // restored.
    setItems({m_imageFileFormat, m_jpegQuality, m_alwaysSave, m_alwaysSaveMovie, m_shrinkRetina, m_videoFileFormat,
              m_gifFPS, m_gifQuality, m_clipboardCopyFlags, m_dragAndDropCopyFlags, m_filenameTemplate,
              m_applyTemplateToOpenedFiles, m_icloudActions, m_syncScreenshotsOnly, m_openFromClipboard,
              m_dragAndDropImageFormat, m_copyImageFormat});
    // The base class writes no JSON for a group that counts as null.
    setIsNull(false);
}

QStringList TRAdvancedSettingsItem::imageFileExtensionsForType(int code)
{
    const auto* row = trFormatRow(trImageFormats(), code);
    return row ? row->extensions : QStringList();
}

std::optional<QString> TRAdvancedSettingsItem::imageFileExtensionForType(int code)
{
    const auto* row = trFormatRow(trImageFormats(), code);
    // Code 0 gives "jpg" and code 1 gives "png"; code 2 has no row and gives none.
    return row ? std::optional<QString>(row->extensions.first()) : std::nullopt;
}

std::optional<QString> TRAdvancedSettingsItem::imageMimeForType(int code)
{
    const auto* row = trFormatRow(trImageFormats(), code);
    return row ? std::optional<QString>(row->mime) : std::nullopt;
}

QStringList TRAdvancedSettingsItem::videoFileExtensionsForType(int code)
{
    const auto* row = trFormatRow(trVideoFormats(), code);
    return row ? row->extensions : QStringList();
}

std::optional<QString> TRAdvancedSettingsItem::videoFileExtensionForType(int code)
{
    const auto* row = trFormatRow(trVideoFormats(), code);
    return row ? std::optional<QString>(row->extensions.first()) : std::nullopt;
}

std::optional<QString> TRAdvancedSettingsItem::videoMimeForType(int code)
{
    const auto* row = trFormatRow(trVideoFormats(), code);
    return row ? std::optional<QString>(row->mime) : std::nullopt;
}
