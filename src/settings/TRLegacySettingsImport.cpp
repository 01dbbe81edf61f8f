#include "settings/TRLegacySettingsImport.h"

#include "foundation/TRUserDefaults.h"
#include "settings/TRColorSettingItem.h"
#include "settings/TRLegacyValues.h"
#include "settings/TRSettingsLog.h"
#include "settings/TRSettingsManager.h"

#include <QVariantMap>

#include <functional>

namespace {
using Slot = TRTavrilenHotkeysSettingsItem::Slot;

const std::map<QString, Slot>& legacyHotkeySlots()
{
    static const std::map<QString, Slot> table = {
        {QStringLiteral("TRHotkeyAllScreens"), TRTavrilenHotkeysSettingsItem::CaptureFullscreen},
        {QStringLiteral("TRHotkeyAllScreensDelayed"), TRTavrilenHotkeysSettingsItem::CaptureFullscreenDelayed},
        {QStringLiteral("TRHotkeyCropAndUpload"), TRTavrilenHotkeysSettingsItem::CaptureAreaAndUpload},
        {QStringLiteral("TRHotkeyCroppedScreen"), TRTavrilenHotkeysSettingsItem::CaptureArea},
        {QStringLiteral("TRHotkeyFreezedScreenKey"), TRTavrilenHotkeysSettingsItem::CaptureFrozenArea},
        {QStringLiteral("TRHotkeyShoTavrilen"), TRTavrilenHotkeysSettingsItem::OpenEditor},
    };
    return table;
}
} // namespace

TRLegacySettingsImport::TRLegacySettingsImport(TRSettingsManager& settings, TRUserDefaults* defaults)
    : m_settings(settings)
    , m_defaults(defaults)
{
}

void TRLegacySettingsImport::restoreLegacyFromString(const std::optional<QString>& text)
{
    if (text) {
        // A byte-order mark inside the file (files joined by an editor) is part of no value, and
        // settings.json could not keep one at the start of a text (its reader drops it there):
        // what is imported is what the next start reads back.
        const QString cleaned = QString(*text).remove(QChar(0xFEFF));
        for (const QString& line : cleaned.split(QLatin1Char('\n'))) {
            const QStringList parts = line.split(QStringLiteral("::"));
            if (parts.size() != 2)
                continue; // no separator, or more than one
            importLine(parts.at(0), parts.at(1), line);
        }
    }
    importUserDefaults();
}

void TRLegacySettingsImport::importLine(const QString& key, const QString& value, const QString& line)
{
    using namespace TRLegacyValues;
    auto& s = m_settings;
    const auto accounts = s.accounts();

    if (key == QLatin1String("Save Directory")) {
        s.setSaveDir(value);
    } else if (key == QLatin1String("Username")) {
        accounts->tavrilen()->setIsNull(false);
        accounts->tavrilen()->setUserName(value);
    } else if (key == QLatin1String("image url of user avatar")) {
        accounts->tavrilen()->setAvatarURL(value);
    } else if (key == QLatin1String("External Editor")) {
        s.setExternalEditorBundleName(value);
    } else if (key.left(8) == QLatin1String("TRHotkey")) {
        importHotkey(key, value);
    } else if (key == QLatin1String("Upload Service")) {
        accounts->uploadService()->setValue(lowByte(value));
    } else if (key == QLatin1String("Default Upload Service")) {
        accounts->defaultUploadService()->setValue(lowByte(value));
    } else if (const std::map<QString, TRAccountProtocol*> records = {
                   {QStringLiteral("SFTP Credentials"), accounts->sftp().get()},
                   {QStringLiteral("FTP Credentials"), accounts->ftp().get()},
                   {QStringLiteral("WebDAV Credentials"), accounts->webDAV().get()},
                   {QStringLiteral("S3 Credentials"), accounts->s3().get()},
                   {QStringLiteral("Dropbox Credentials"), accounts->dropbox().get()},
                   {QStringLiteral("BoxCom Credentials"), accounts->boxCom().get()},
                   {QStringLiteral("Evernote Credentials"), accounts->evernote().get()},
                   {QStringLiteral("CloudApp Credentials"), accounts->cloudApp().get()},
                   {QStringLiteral("GoogleDrive"), accounts->googleDrive().get()},
               };
               records.count(key)) {
        TRAccountProtocol* record = records.at(key);
        if (!record->answersLegacyRestore())
            return;
        if (const auto error = record->legacyRestoreFromString(line))
            TRSettingsLog::console(
                QStringLiteral("%1: %2 (%3)")
                    .arg(error->userInfo.value(QStringLiteral("name")).toString(), error->description, key));
    } else if (key == QLatin1String("iCloudDrive")) {
        accounts->setiCloudDrivePath(value);
    } else if (key == QLatin1String("AfterShot")) {
        s.setAfterShot(static_cast<std::uint8_t>(integer(value)));
    } else if (key == QLatin1String("AfterUploadCopyLink")) {
        s.setAfterUploadCopyLink(static_cast<std::uint8_t>(integer(value)));
    } else if (key == QLatin1String("AfterUploadOpenBrowser")) {
        s.setAfterUploadOpenBrowser(flag(value));
    } else if (key == QLatin1String("AfterUploadOpenSlack")) {
        s.general()->setOpenInSlack(flag(value));
    } else if (key == QLatin1String("Short Links")) {
        s.setShortLinks(flag(value));
    } else if (key == QLatin1String("Real Time Crop")) {
        s.setRealTimeCrop(flag(value));
    } else if (key == QLatin1String("SaveAlways")) {
        s.advanced()->setAlwaysSave(flag(value));
    } else if (key == QLatin1String("Sound effect option")) {
        s.setSoundEffects(flag(value));
    } else if (key == QLatin1String("Filename Template")) {
        s.advanced()->setFilenameTemplate(value);
    } else if (key == QLatin1String("Last Rated")) {
        s.systemAndApp()->setRatedVersion(value);
    } else if (key == QLatin1String("JPEGQuality")) {
        s.advanced()->setJpegQuality(static_cast<std::uint64_t>(static_cast<qint64>(integer(value))));
    } else if (key == QLatin1String("RetinaShrink")) {
        s.advanced()->setShrinkRetina(flag(value));
    } else if (key == QLatin1String("ClipboardCopyFlags")) {
        s.advanced()->setClipboardCopyFlags(lowByte(value));
    } else if (key == QLatin1String("DragAndDropCopyFlags")) {
        s.advanced()->setDragAndDropCopyFlags(lowByte(value));
    } else if (key == QLatin1String("FileFormat")) {
        s.advanced()->setImageFileFormat(static_cast<std::uint8_t>(integer(value)));
    } else if (key == QLatin1String("LaunchCount")) {
        s.systemAndApp()->setLaunchCount(static_cast<std::uint64_t>(static_cast<qint64>(integer(value))));
    } else if (key == QLatin1String("Start at Launch")) {
        s.setStartAtLaunch(flag(value)); // the autostart entry itself is left as it is
    } else if (key == QLatin1String("Slack") || key.isEmpty()) {
        s.general()->setSlackTeamID(value);
    } else if (key == QLatin1String("AppearanceShowMagni")) {
        s.setAppearanceShowMagni(flag(value));
    } else if (key == QLatin1String("AppearanceShowToolTipAtEditor")) {
        s.setAppearanceShowTooltipsAtEditor(flag(value));
    } else if (key == QLatin1String("AppearanceShowAnimationProgress")) {
        s.setAppearanceShowAnimationProgress(flag(value));
    } else if (key == QLatin1String("AppearanceSimpleShareWindow")) {
        s.appearance()->setSimpleShareWindow(integer(value) == 0);
    } else if (key == QLatin1String("AppearanceShowTip")) {
        s.setAppearanceShowTip(flag(value));
    } else if (key == QLatin1String("AppearanceHighlightWindows")) {
        s.setAppearanceHighlight(flag(value));
    } else if (key == QLatin1String("AppearanceWindowShadow")) {
        s.setAppearanceWindowShadow(flag(value));
    } else if (key == QLatin1String("Editor Primitive")) {
        s.imageEditor()->setPrimitive(value);
    } else if (key == QLatin1String("Editor Drawing Type")) {
        s.imageEditor()->setDrawingType(value);
    } else if (key == QLatin1String("Editor Color")) {
        if (const auto color = TRColorSettingItem::colorFromRGBString(value))
            s.imageEditor()->setColor(*color);
    } else if (key == QLatin1String("Editor Shadow")) {
        s.imageEditor()->setShadow(flag(value));
    } else if (key == QLatin1String("Editor Width")) {
        s.imageEditor()->setLineWidth(decimal(value));
    } else {
        TRSettingsLog::console(QStringLiteral("Unknown setting: %1").arg(key));
    }
}

void TRLegacySettingsImport::importHotkey(const QString& key, const QString& value)
{
    const auto slot = legacyHotkeySlots().find(key);
    if (slot == legacyHotkeySlots().end())
        return;
    const QStringList parts = value.split(QLatin1Char(' '));
    if (parts.size() < 3)
        return;
    const auto hotkey = m_settings.hotkeys()->hotkey(slot->second);
    hotkey->setCode(static_cast<std::uint16_t>(TRLegacyValues::integer(parts.at(0)) & 0xFFFF));
    hotkey->setMask(static_cast<std::uint64_t>(static_cast<qint64>(TRLegacyValues::integer(parts.at(1)))));
    hotkey->setCharacters(parts.at(2));
    if (m_defaults && m_defaults->value(QStringLiteral("deleted_hotkeys")).toMap().contains(key))
        hotkey->setIsActive(false);
}

void TRLegacySettingsImport::importUserDefaults()
{
    if (!m_defaults)
        return;
    const auto tavrilen = m_settings.accounts()->tavrilen();
    if (const auto email = m_defaults->string(QStringLiteral("user email"));
        email && !email->isEmpty() && !tavrilen->isNull())
        tavrilen->setEmail(*email);
    const auto video = m_settings.video();
    if (const auto id = m_defaults->string(QStringLiteral("VRISettingsMicUniqueID")))
        video->setAudioInput1(*id);
    if (const auto id = m_defaults->string(QStringLiteral("VRISettingsSecAudioUniqueID")))
        video->setAudioInput2(*id);
    if (const auto id = m_defaults->string(QStringLiteral("VRISettingsWebUniqueID")))
        video->setWebCam(*id);
    if (const auto quality = m_defaults->string(QStringLiteral("VRIVideoQualityUIDKeyID")))
        video->setQuality(*quality);
    if (const auto text = m_defaults->string(QStringLiteral("VRIFullScreenSettingsWindowKeyForRect")))
        if (const auto rect = TRLegacyValues::rect(*text))
            video->setFullscreenSettingsWindowRect(*rect);
    if (const auto text = m_defaults->string(QStringLiteral("Recording Window rect")))
        if (const auto rect = TRLegacyValues::rect(*text))
            video->setRecordingWindowRect(*rect);
}

void TRLegacySettingsImport::importS3FromUserDefaults()
{
    if (!m_defaults || !m_defaults->contains(QStringLiteral("AWSSAVED")))
        return;
    const auto s3 = m_settings.accounts()->s3();
    auto text = [&](const char* key) { return m_defaults->string(QLatin1String(key)); };
    s3->setAccessKey(text("AK"));
    s3->setSignatureVersion(static_cast<std::uint8_t>(m_defaults->value(QStringLiteral("SV")).toInt()));
    s3->setBucketRegion(text("BR"));
    s3->setBucket(text("BN"));
    s3->setBaseURL(text("BU"));
    s3->setDir(text("PS"));
    s3->setUseSSL(m_defaults->value(QStringLiteral("US")).toBool());
    s3->setIsNull(false);
    m_settings.setDefaultUploadService(4);
}
