#pragma once

#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRBooleanSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TRFontsSettingsItem.h"
#include "settings/TRGeneralSettingItem.h"
#include "settings/TRImageEditorSettingItem.h"
#include "settings/TRLocationsSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/TRSystemAndAppSettingItem.h"
#include "settings/TRTavrilenHotkeysSettingsItem.h"
#include "settings/TRVideoSettingItem.h"

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class TRDropboxSignIn;
class TRGoogleDriveAuth;
class TRKeychain;
class TRLogManager;
class TRLoginItem;
class TRNotificationCenter;
class TRTeamIconLoader;
class TRUserAlerts;

// The user's preferences: the root of the settings tree, restored from and written to
// settings.json in the settings folder.
//
// Besides the children it offers the accessors the rest of the program calls by name; each
// forwards to one child item. A setting that only its own pages use is reached through its
// child (general(), appearance(), …). Whether a service number is ready for use is answered by
// the accounts' service registry.
//
// Threads: the tree is changed, restored, reset and saved on the main thread. Other threads may
// read single values through the accessors; they never enumerate, convert or save the tree. A
// save asked for on another thread is carried out on the main thread.
class TRSettingsFileWatcher;

class TRSettingsManager : public TRComplexSettingItem {
public:
    struct Environment {
        QString settingsDir; // holds settings.json
        TRNotificationCenter* notifications = nullptr;
        TRLogManager* log = nullptr;
        TRLoginItem* loginItem = nullptr; // the autostart entry; may be null (never on)
        std::function<QString()> defaultExternalEditor; // the desktop's image application, looked up when needed
        std::function<TRGoogleDriveAuth*()> googleDrive; // may answer null: not signed in
        std::function<TRDropboxSignIn*()> dropbox; // may answer null
        TRKeychain* keychain = nullptr; // the accounts' secrets; none: they cannot be kept
        QString defaultsFile; // the user defaults (QSettings); empty: none
        TRTeamIconLoader* teamIcons = nullptr; // may be null: no team icons
        TRUserAlerts* alerts = nullptr; // tells the user of a damaged file; none: the error log only
    };

    // The program's manager, as the composition root registered it (the image helpers read
    // their settings through it).
    static TRSettingsManager& instance();
    static void setInstance(TRSettingsManager* manager);

    // Builds the default tree and restores it from the folder (or sets up a first installation).
    // A damaged settings.json is set aside and the user is told once the event loop runs;
    // values the tree refuses while loading leave a line each in the activity log.
    explicit TRSettingsManager(Environment environment);
    ~TRSettingsManager() override;

    QString settingsFilePath() const;
    // The settings file of older versions, imported once when there is no settings.json.
    QString legacySettingsFilePath() const;

    // Another program (an editor) changed settings.json since it was last read or written:
    // the tree takes it through the checks of a start, and the file is not written over.
    // Called by the file watcher and before every save; true when such a change was found.
    // A changed file that does not read yet is only called damaged once it has stayed as it is
    // for quietTime (its writer may still be at it): it is read again then, and until then
    // nothing is saved over it.
    bool takeOutsideEdit();
    static constexpr std::chrono::milliseconds quietTime{3000};

    // A fresh tree with every default, replacing all children.
    void initDefaults();
    void restoreSettings();
    // The last restore found neither settings.json nor settings.cfg: the program runs for the
    // first time here.
    bool isFirstInstallation() const { return m_firstInstallation; }
    // Restores the tree from the contents of a settings.json; what is wrong with them when they
    // are not a settings file at all (nothing is then taken). Neither saves nor sets aside.
    std::optional<QString> restoreFromData(const QByteArray& data);
    // Imports the lines of an old settings.cfg (none: it could not be read) and the old user
    // defaults into the tree; does not save.
    void restoreLegacyFromString(const std::optional<QString>& text);
    // Writes settings.json atomically (mode 0600), then posts "Check for short links" and
    // "Update Upload services". A failed write leaves the previous file and is logged.
    void flushSettings();
    // The tree as settings.json holds it (no secret in it); none when it cannot be converted.
    std::optional<QJsonObject> settingsFileObject() const;
    // Every setting back to its default; every account is signed out first, so that none of
    // their secrets stays in the keyring.
    void resetDefaultSettings();
    // A fresh hot-key child with the default keys, in place; not saved.
    void resetHotkeysToDefault();

    // The tree's children.
    std::shared_ptr<TRSystemAndAppSettingItem> systemAndApp() const;
    std::shared_ptr<TRLocationsSettingItem> locations() const;
    std::shared_ptr<TRGeneralSettingItem> general() const;
    std::shared_ptr<TRAdvancedSettingsItem> advanced() const;
    std::shared_ptr<TRAppearanceSettingItem> appearance() const;
    std::shared_ptr<TRTavrilenHotkeysSettingsItem> hotkeys() const;
    std::shared_ptr<TRAccountsSettingItem> accounts() const;
    std::shared_ptr<TRVideoSettingItem> video() const;
    std::shared_ptr<TRImageEditorSettingItem> imageEditor() const;
    std::shared_ptr<TRFontsSettingsItem> fontsSettings() const;

    // The team whose channel receives after-capture team uploads ("slack team name").
    std::optional<QString> AfterShotUploadTeamID() const;
    void setAfterShotUploadTeamID(const std::optional<QString>& teamID);
    bool showHintOnStartForShareMenu() const;
    void setShowHintOnStartForShareMenu(bool show);

    // Whether an upload service (by its number) is ready for use.
    bool isServiceConfigured(unsigned service) const;
    // Adds or removes the autostart entry.
    void setStartAtLoginEnabled(bool enabled);

    bool areURLSchemesActive() const { return m_urlSchemesActive.load(); }
    void setURLSchemesActive(bool active) { m_urlSchemesActive.store(active); }

    // System and application information.
    void updateLaunchCounter();
    bool isTimeForRatePopup() const { return systemAndApp()->isTimeToShowRatePopup(); }
    QString prevVersion() const { return systemAndApp()->prevVersion(); }
    QString currentVersion() const { return systemAndApp()->currentVersion(); }
    QJsonObject deviceObject() const { return systemAndApp()->deviceObject(); }
    void rateThisVersion();
    void updateprevVersion() { systemAndApp()->setPrevVersion(systemAndApp()->currentVersion()); }

    // Folders.
    QString saveDir() const { return locations()->saveDir()->string(); }
    void setSaveDir(const QString& path) { locations()->saveDir()->setValue(path); }
    QString settingsDir() const { return locations()->settingsDir(); }
    QString defaultSaveDir() const { return locations()->defaultSaveDir(); }
    QString moviesDir() const { return locations()->movieDir(); }
    QString downloadsDir() const { return locations()->downloadsDir(); }
    QString thumbImagesDir() const { return locations()->thumbImagesDir(); }
    // Created (private) when missing.
    QString tmpDir() const;

    // General.
    std::uint8_t afterShot() const { return general()->afterShot(); }
    void setAfterShot(std::uint8_t code) { general()->setAfterShot(code); }
    std::uint8_t afterUploadCopyLink() const { return general()->afterUpload(); }
    void setAfterUploadCopyLink(std::uint8_t code) { general()->setAfterUpload(code); }
    bool soundEffects() const { return general()->soundEffects(); }
    void setSoundEffects(bool on) { general()->setSoundEffects(on); }
    bool shortLinks() const { return general()->shortLinks(); }
    void setShortLinks(bool on) { general()->setShortLinks(on); }
    bool startAtLaunch() const { return general()->startAtLaunch(); }
    void setStartAtLaunch(bool on) { general()->setStartAtLaunch(on); }
    bool closeAfterUpload() const { return general()->closeAfterUpload(); }
    void setCloseAfterUpload(bool on) { general()->setCloseAfterUpload(on); }
    bool afterUploadOpenBrowser() const { return general()->openInBrowser(); }
    void setAfterUploadOpenBrowser(bool on) { general()->setOpenInBrowser(on); }
    bool afterUploadOpenInSlack() const { return general()->openInSlack(); }
    QString externalEditorBundleName() const { return general()->externalImageEditor(); }
    void setExternalEditorBundleName(const QString& path) { general()->setExternalImageEditor(path); }
    bool dropboxLinksArePublic() const { return general()->dropboxLinksArePublic(); }
    void setDropboxLinksArePublic(bool on) { general()->setDropboxLinksArePublic(on); }
    bool googleDriveLinksArePublic() const { return general()->googleDriveLinksArePublic(); }
    void setGoogleDriveLinksArePublic(bool on) { general()->setGoogleDriveLinksArePublic(on); }
    QRectF prevRect() const { return general()->prevCropRect(); }
    void setPrevRect(const QRectF& rect) { general()->setPrevCropRect(rect); }
    bool prevCropWithTimer() const { return general()->prevCropWithTimer(); }
    void setPrevCropWithTimer(bool on) { general()->setPrevCropWithTimer(on); }
    bool hasPrevCropArea() const { return general()->hasPrevCropArea(); }
    void setHasPrevCropArea(bool on) { general()->setHasPrevCropArea(on); }
    bool prevCropIsWindow() const { return general()->prevCropIsWindow(); }
    void setPrevCropIsWindow(bool on) { general()->setPrevCropIsWindow(on); }
    qint32 prevCropWindowID() const { return general()->prevCropWindowID(); }
    void setPrevCropWindowID(qint32 id) { general()->setPrevCropWindowID(id); }

    // Appearance.
    bool appearanceShowTip() const { return appearance()->showTooltip(); }
    void setAppearanceShowTip(bool on) { appearance()->setShowTooltip(on); }
    bool appearanceShowMagni() const { return appearance()->showMagnifier(); }
    void setAppearanceShowMagni(bool on) { appearance()->setShowMagnifier(on); }
    bool appearanceHighlight() const { return appearance()->highlightWindows(); }
    void setAppearanceHighlight(bool on) { appearance()->setHighlightWindows(on); }
    bool appearanceWindowShadow() const { return appearance()->windowShadow(); }
    void setAppearanceWindowShadow(bool on) { appearance()->setWindowShadow(on); }
    bool realTimeCrop() const { return appearance()->realTimeCrop(); }
    void setRealTimeCrop(bool on) { appearance()->setRealTimeCrop(on); }
    bool appearanceShowTooltipsAtEditor() const { return appearance()->showTooltipsAtEditor(); }
    void setAppearanceShowTooltipsAtEditor(bool on) { appearance()->setShowTooltipsAtEditor(on); }
    bool appearanceShowAnimationProgress() const { return appearance()->showAnimationProgress(); }
    void setAppearanceShowAnimationProgress(bool on) { appearance()->setShowAnimationProgress(on); }
    std::uint8_t uploadButtonType() const { return appearance()->uploadButtonType(); }
    bool appearanceShotOnClick() const { return appearance()->shotOnClick(); }
    bool appearanceShadowToImage() const { return appearance()->shadowToImage(); }
    void setAppearanceShadowToImage(bool on) { appearance()->setShadowToImage(on); }

    // Hot keys.
    std::shared_ptr<TRHotkey> hotkeyCroppedScreen() const { return hotkeys()->captureArea(); }
    std::shared_ptr<TRHotkey> hotkeyFreezedScreen() const { return hotkeys()->captureFrozenArea(); }
    std::shared_ptr<TRHotkey> hotkeyCropAndUpload() const { return hotkeys()->captureAreaAndUpload(); }
    std::shared_ptr<TRHotkey> hotkeyAllScreens() const { return hotkeys()->captureFullscreen(); }
    std::shared_ptr<TRHotkey> hotkeyAllScreensDelayed() const { return hotkeys()->captureFullscreenDelayed(); }
    std::shared_ptr<TRHotkey> hotkeyShowTavrilen() const { return hotkeys()->openEditor(); }
    std::shared_ptr<TRHotkey> hotkeyPrevCropScreen() const { return hotkeys()->prevCropScreen(); }
    std::shared_ptr<TRHotkey> hotkeyPrevCropScreenWithAttach() const { return hotkeys()->prevCropScreenWithAttach(); }
    std::shared_ptr<TRHotkey> hotkeyCaptureScreencast() const { return hotkeys()->captureScreencast(); }
    std::shared_ptr<TRHotkey> hotkeyImageFromClipboard() const { return hotkeys()->openImageFromClipBoard(); }
    std::shared_ptr<TRHotkey> hotkeyRecordPause() const { return hotkeys()->recordPause(); }
    std::shared_ptr<TRHotkey> hotkeyStop() const { return hotkeys()->stop(); }
    std::shared_ptr<TRHotkey> hotkeyArrow() const { return hotkeys()->arrow(); }
    std::shared_ptr<TRHotkey> hotkeyRectangle() const { return hotkeys()->rectangle(); }
    std::vector<std::shared_ptr<TRHotkey>> allHotkeys() const { return hotkeys()->all(); }

    // Accounts.
    std::uint8_t defaultUploadService() const { return accounts()->defaultUploadService()->value(); }
    // Keeps the low 8 bits.
    void setDefaultUploadService(unsigned service)
    {
        accounts()->defaultUploadService()->setValue(static_cast<std::uint8_t>(service & 0xFFu));
    }

    // Image editor.
    QString btnEditorPrimitive() const { return imageEditor()->primitive(); }
    void setBtnEditorPrimitive(const QString& tool) { imageEditor()->setPrimitive(tool); }
    QColor btnEditorColor() const { return imageEditor()->color(); }
    void setBtnEditorColor(const QColor& color) { imageEditor()->setColor(color); }
    bool btnEditorHighLight() const { return imageEditor()->hightLight(); }
    void setBtnEditorHighLight(bool on) { imageEditor()->setHightLight(on); }
    bool btnEditorShadow() const { return imageEditor()->shadow(); }
    void setBtnEditorShadow(bool on) { imageEditor()->setShadow(on); }
    double sldrEditorWidth() const { return imageEditor()->lineWidth(); }
    void setSldrEditorWidth(double width) { imageEditor()->setLineWidth(width); }

    // Fonts.
    void restoreFonts() { fontsSettings()->setDefaultSettings(); }

private:
    struct Children {
        std::shared_ptr<TRSystemAndAppSettingItem> systemAndApp;
        std::shared_ptr<TRLocationsSettingItem> locations;
        std::shared_ptr<TRGeneralSettingItem> general;
        std::shared_ptr<TRAdvancedSettingsItem> advanced;
        std::shared_ptr<TRAppearanceSettingItem> appearance;
        std::shared_ptr<TRTavrilenHotkeysSettingsItem> hotkeys;
        std::shared_ptr<TRAccountsSettingItem> accounts;
        std::shared_ptr<TRVideoSettingItem> video;
        std::shared_ptr<TRImageEditorSettingItem> imageEditor;
        std::shared_ptr<TRFontsSettingsItem> fonts;
        std::shared_ptr<TRStringSettingItem> slackTeamName;
        std::shared_ptr<TRBooleanSettingItem> showHint;
    };

    Children children() const;
    // Writes the file and posts the two notifications; true when the file was written.
    bool saveSettings();
    bool writeSettingsFile();
    // At start the defaults are in force; while running (an outside edit) the values in force stay.
    void setAsideDamagedFile(const QString& reason, bool whileRunning = false);
    void migrateLegacyFile();
    // The lines of a load's report go to the activity log.
    void logRefusedValues(const QStringList& lines);
    // After creation, on the main thread: nothing that runs during creation may reach the
    // window, which asks the settings.
    void tellUser(const QString& title, const QString& text, const QString& path);

    Environment m_environment;
    // Lives on the main thread: saves asked for elsewhere are queued to it, and dropped with it.
    QObject m_mainThreadContext;
    mutable std::mutex m_childrenMutex;
    Children m_children;
    std::atomic<bool> m_urlSchemesActive{false};
    // Set when a damaged settings.json could not be moved aside: saving would destroy it.
    bool m_saveBlocked = false;
    bool m_firstInstallation = false;
    // What settings.json held when it was last read or written; none: no file seen yet.
    std::optional<QByteArray> m_knownFile;
    // A changed settings.json that does not read, and since when it has been as it is: it is
    // called damaged once it stays so for quietTime.
    std::optional<QByteArray> m_unreadFile;
    QElapsedTimer m_unreadSince;
    std::unique_ptr<TRSettingsFileWatcher> m_fileWatcher;
};
