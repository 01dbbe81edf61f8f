#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TREnumSettingItem.h"
#include "settings/TRStringSettingItem.h"

#include <QRectF>

#include <functional>

class TRLoginItem;
class TRNotificationCenter;

// What happens after a capture and after an upload, sounds, links, the external image editor
// and start at login; in memory only, the geometry of the last area capture.
class TRGeneralSettingItem : public TRComplexSettingItem {
public:
    // After-capture action codes ("after screenshot").
    enum AfterShot : std::uint8_t { OpenEditor = 0, Save = 1, Upload = 2, ExternalEditor = 3, ClipboardOnly = 4 };
    // After-upload clipboard codes ("after upload").
    enum AfterUpload : std::uint8_t { CopyNothing = 0, CopyLink = 1, CopyDirectLink = 2, CopyImage = 3 };

    // `defaultExternalEditor` is this desktop's image application (an empty string opens images
    // with the desktop's default handler); `loginItem` answers whether the program starts at
    // login, may be null and must outlive the item; `notifications` hears of every change of
    // "start at launch" (may be null).
    TRGeneralSettingItem(const QString& key, const QString& defaultExternalEditor, const TRLoginItem* loginItem,
                         TRNotificationCenter* notifications = nullptr);
    // The same with the default looked up only when it is needed: finding the desktop's image
    // application is slow, and a restored setting never needs it.
    TRGeneralSettingItem(const QString& key, std::function<QString()> defaultExternalEditor,
                         const TRLoginItem* loginItem, TRNotificationCenter* notifications = nullptr);

    std::uint8_t afterShot() const { return m_afterShot->value(); }
    void setAfterShot(std::uint8_t code) { m_afterShot->setValue(code); }
    bool soundEffects() const { return m_soundEffects->value(); }
    void setSoundEffects(bool on) { m_soundEffects->setValue(on); }
    std::uint8_t afterUpload() const { return m_afterUpload->value(); }
    void setAfterUpload(std::uint8_t code) { m_afterUpload->setValue(code); }
    bool openInSlack() const { return m_openInSlack->value(); }
    void setOpenInSlack(bool on) { m_openInSlack->setValue(on); }
    bool openInBrowser() const { return m_openInBrowser->value(); }
    void setOpenInBrowser(bool on) { m_openInBrowser->setValue(on); }
    bool closeAfterUpload() const { return m_closeAfterUpload->value(); }
    void setCloseAfterUpload(bool on) { m_closeAfterUpload->setValue(on); }
    bool shortLinks() const { return m_shortLinks->value(); }
    void setShortLinks(bool on) { m_shortLinks->setValue(on); }
    QString externalImageEditor() const;
    void setExternalImageEditor(const QString& path);
    bool startAtLaunch() const { return m_startAtLaunch->value(); }
    // A change is posted as "startAtLaunch" with the "old" and "new" values; setting the
    // stored value again posts nothing.
    void setStartAtLaunch(bool on);
    QString slackTeamID() const { return m_slackTeamID->string(); }
    void setSlackTeamID(const QString& id) { m_slackTeamID->setValue(id); }
    bool showHintOnStartForShareMenu() const { return m_showHint->value(); }
    void setShowHintOnStartForShareMenu(bool on) { m_showHint->setValue(on); }
    // Stored as the text "YES" or "NO"; anything but "YES" reads as no.
    bool showLinksForUploadedFile() const { return m_showLinks->value() == QLatin1String("YES"); }
    void setShowLinksForUploadedFile(bool on)
    {
        m_showLinks->setValue(on ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
    bool googleDriveLinksArePublic() const { return m_googleDriveLinks->value(); }
    void setGoogleDriveLinksArePublic(bool on) { m_googleDriveLinks->setValue(on); }
    bool dropboxLinksArePublic() const { return m_dropboxLinks->value(); }
    void setDropboxLinksArePublic(bool on) { m_dropboxLinks->setValue(on); }

    // The stored flag follows whether the autostart entry is in place, so the preferences show
    // what will really happen at the next login.
    void recheckStartAtLaunch();

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

    // The last area capture; in memory only.
    QRectF prevCropRect() const;
    void setPrevCropRect(const QRectF& rect);
    bool prevCropWithTimer() const { return m_prevCropWithTimer.load(); }
    void setPrevCropWithTimer(bool on) { m_prevCropWithTimer.store(on); }
    bool hasPrevCropArea() const { return m_hasPrevCropArea.load(); }
    void setHasPrevCropArea(bool on) { m_hasPrevCropArea.store(on); }
    bool prevCropIsWindow() const { return m_prevCropIsWindow.load(); }
    void setPrevCropIsWindow(bool on) { m_prevCropIsWindow.store(on); }
    qint32 prevCropWindowID() const { return m_prevCropWindowID.load(); }
    void setPrevCropWindowID(qint32 id) { m_prevCropWindowID.store(id); }

private:
    const TRLoginItem* m_loginItem;
    TRNotificationCenter* const m_notifications;
    const std::shared_ptr<TREnumSettingItem> m_afterShot;
    const std::shared_ptr<TRBooleanSettingItem> m_soundEffects;
    const std::shared_ptr<TREnumSettingItem> m_afterUpload;
    const std::shared_ptr<TRBooleanSettingItem> m_openInSlack;
    const std::shared_ptr<TRBooleanSettingItem> m_openInBrowser;
    const std::shared_ptr<TRBooleanSettingItem> m_closeAfterUpload;
    const std::shared_ptr<TRBooleanSettingItem> m_shortLinks;
    const std::shared_ptr<TRStringSettingItem> m_externalImageEditor;
    const std::shared_ptr<TRBooleanSettingItem> m_startAtLaunch;
    const std::shared_ptr<TRStringSettingItem> m_slackTeamID;
    const std::shared_ptr<TRBooleanSettingItem> m_showHint;
    const std::shared_ptr<TRStringSettingItem> m_showLinks;
    const std::shared_ptr<TRBooleanSettingItem> m_googleDriveLinks;
    const std::shared_ptr<TRBooleanSettingItem> m_dropboxLinks;

    // Until the editor setting is set or restored, its default is still to be looked up.
    void resolveExternalImageEditor() const;
    mutable std::mutex m_editorMutex;
    mutable std::function<QString()> m_defaultExternalEditor;

    mutable std::mutex m_prevMutex;
    QRectF m_prevCropRect;
    std::atomic<bool> m_prevCropWithTimer{false};
    std::atomic<bool> m_hasPrevCropArea{false};
    std::atomic<bool> m_prevCropIsWindow{false};
    std::atomic<qint32> m_prevCropWindowID{0};
};
