/*
 * Builds the general preferences as child items handed to the complex-item base class, and adds
 * three behaviours of its own. The external editor starts as a pending lookup function that the
 * first read or save runs, unless a set or restored value drops it first. The start-at-launch flag
 * follows the login item after each restore, and a change of it is posted. The previous crop
 * rectangle stays outside the child items, so it is not part of the saved JSON. The editor lookup
 * and the crop rectangle each have their own mutex.
 */
#include "settings/TRGeneralSettingItem.h"

#include "foundation/TRNotificationCenter.h"
#include "platform/TRLoginItem.h"

#include <QJsonObject>

#include <utility>

// Wraps the fixed text in a function, so both constructors share the same deferred path.
TRGeneralSettingItem::TRGeneralSettingItem(const QString& key, const QString& defaultExternalEditor,
                                           const TRLoginItem* loginItem, TRNotificationCenter* notifications)
    : TRGeneralSettingItem(key, std::function<QString()>([defaultExternalEditor] { return defaultExternalEditor; }),
                           loginItem, notifications)
{
}

TRGeneralSettingItem::TRGeneralSettingItem(const QString& key, std::function<QString()> defaultExternalEditor,
                                           const TRLoginItem* loginItem, TRNotificationCenter* notifications)
    : TRComplexSettingItem(key)
    , m_loginItem(loginItem)
    , m_notifications(notifications)
    , m_afterShot(TREnumSettingItem::create(QStringLiteral("after screenshot"), 0, 0, 6))
    , m_soundEffects(std::make_shared<TRBooleanSettingItem>(QStringLiteral("sound effects"), false))
    , m_afterUpload(TREnumSettingItem::create(QStringLiteral("after upload"), 1, 0, 3))
    , m_openInSlack(std::make_shared<TRBooleanSettingItem>(QStringLiteral("open in slack"), true))
    , m_openInBrowser(std::make_shared<TRBooleanSettingItem>(QStringLiteral("open in browser"), true))
    , m_closeAfterUpload(std::make_shared<TRBooleanSettingItem>(QStringLiteral("close after upload"), true))
    , m_shortLinks(std::make_shared<TRBooleanSettingItem>(QStringLiteral("short links"), false))
    , m_externalImageEditor(
          std::make_shared<TRStringSettingItem>(QStringLiteral("external image editor"), QString(QLatin1String(""))))
    , m_startAtLaunch(std::make_shared<TRBooleanSettingItem>(QStringLiteral("start at launch"), false))
    , m_slackTeamID(
          std::make_shared<TRStringSettingItem>(QStringLiteral("slack team name"), QString(QLatin1String(""))))
    , m_showHint(std::make_shared<TRBooleanSettingItem>(QStringLiteral("show hint"), true))
    , m_showLinks(std::make_shared<TRStringSettingItem>(QStringLiteral("show links"), QStringLiteral("YES")))
    , m_googleDriveLinks(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Google drive links"), false))
    , m_dropboxLinks(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Dropbox links"), false))
{
    // A new setting must be added to this list as well as to the members, since the base class
    // works on the items it is given here.
    setItems({m_afterShot, m_soundEffects, m_afterUpload, m_openInSlack, m_openInBrowser, m_closeAfterUpload,
              m_shortLinks, m_externalImageEditor, m_startAtLaunch, m_slackTeamID, m_showHint, m_showLinks,
              m_googleDriveLinks, m_dropboxLinks});
    setIsNull(false);
    m_defaultExternalEditor = std::move(defaultExternalEditor);
}

void TRGeneralSettingItem::resolveExternalImageEditor() const
{
    std::lock_guard lock(m_editorMutex);
    if (!m_defaultExternalEditor)
        return;
    // The pending function is emptied before it runs, so the lookup happens at most once. The lock
    // stays held meanwhile: other readers wait for the result, and the lookup must not call back
    // into the editor getter or setter, because the mutex is not recursive.
    const auto lookUp = std::exchange(m_defaultExternalEditor, nullptr);
    m_externalImageEditor->setValue(lookUp());
}

QString TRGeneralSettingItem::externalImageEditor() const
{
    resolveExternalImageEditor();
    return m_externalImageEditor->string();
}

void TRGeneralSettingItem::setExternalImageEditor(const QString& path)
{
    std::lock_guard lock(m_editorMutex);
    // Dropping the pending lookup keeps a later read from overwriting the chosen path with the
    // default.
    m_defaultExternalEditor = nullptr;
    m_externalImageEditor->setValue(path);
}

std::optional<QJsonValue> TRGeneralSettingItem::toJSONObject() const
{
    // Without this a save made before the first read would write the empty starting text instead
    // of the default editor.
    resolveExternalImageEditor();
    return TRComplexSettingItem::toJSONObject();
}

void TRGeneralSettingItem::setStartAtLaunch(bool on)
{
    const bool old = startAtLaunch();
    if (on == old)
        return;
    m_startAtLaunch->setValue(on);
    // Posted after the value is stored, so a listener that asks the item sees the new flag.
    if (m_notifications)
        m_notifications->post(TRNotificationName::startAtLaunch, nullptr,
                              {{QStringLiteral("old"), old}, {QStringLiteral("new"), on}});
}

void TRGeneralSettingItem::recheckStartAtLaunch()
{
    if (!m_loginItem)
        return;
    setStartAtLaunch(m_loginItem->isEnabled());
}

void TRGeneralSettingItem::fromJSONObject(const QJsonValue& value)
{
    TRComplexSettingItem::fromJSONObject(value);
    // A stored editor (the key is there with a text) makes the default lookup unneeded.
    if (value.toObject().value(QStringLiteral("external image editor")).isString()) {
        std::lock_guard lock(m_editorMutex);
        m_defaultExternalEditor = nullptr;
    }
    // Runs last so that the login item overrides the restored flag: a stored true without an
    // autostart entry ends as false and posts old true, new false. Without a login item the
    // restored flag stands.
    recheckStartAtLaunch();
}

QRectF TRGeneralSettingItem::prevCropRect() const
{
    std::lock_guard lock(m_prevMutex);
    return m_prevCropRect;
}

void TRGeneralSettingItem::setPrevCropRect(const QRectF& rect)
{
    std::lock_guard lock(m_prevMutex);
    m_prevCropRect = rect;
}
