#include "settings/TRSettingsManager.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRDesktopApps.h"
#include "platform/TRKeychain.h"
#include "platform/TRLoginItem.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRLegacySettingsImport.h"
#include "settings/TRSettingsFileWatcher.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"
#include "settings/accounts/TRTeamIconLoader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {
TRProcessWide<TRSettingsManager> trSharedSettings("TRSettingsManager");
const QString trSettingsFileName = QStringLiteral("settings.json");
const QString trLegacySettingsFileName = QStringLiteral("settings.cfg");

bool trOnMainThread()
{
    const auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

TRSettingsManager& TRSettingsManager::instance()
{
    return trSharedSettings.get();
}

void TRSettingsManager::setInstance(TRSettingsManager* manager)
{
    trSharedSettings.set(manager);
}

TRSettingsManager::TRSettingsManager(Environment environment)
    : m_environment(std::move(environment))
{
    setIsNull(false);
    initDefaults();
    restoreSettings();
    // Outside edits are followed only where an event loop can tell of them.
    if (QCoreApplication::instance() && trOnMainThread())
        m_fileWatcher = std::make_unique<TRSettingsFileWatcher>(settingsFilePath(), [this] { takeOutsideEdit(); });
}

TRSettingsManager::~TRSettingsManager() = default;

QString TRSettingsManager::settingsFilePath() const
{
    return m_environment.settingsDir + QLatin1Char('/') + trSettingsFileName;
}

QString TRSettingsManager::legacySettingsFilePath() const
{
    return m_environment.settingsDir + QLatin1Char('/') + trLegacySettingsFileName;
}

void TRSettingsManager::initDefaults()
{
    Children fresh;
    fresh.systemAndApp = std::make_shared<TRSystemAndAppSettingItem>(QStringLiteral("System and App Info"));
    fresh.locations = std::make_shared<TRLocationsSettingItem>(QStringLiteral("Locations"), m_environment.settingsDir);
    fresh.general
        = std::make_shared<TRGeneralSettingItem>(QStringLiteral("General"), m_environment.defaultExternalEditor,
                                                 m_environment.loginItem, m_environment.notifications);
    fresh.advanced = std::make_shared<TRAdvancedSettingsItem>(QStringLiteral("Advanced"));
    fresh.appearance = std::make_shared<TRAppearanceSettingItem>(QStringLiteral("Appearance"));
    fresh.hotkeys = std::make_shared<TRTavrilenHotkeysSettingsItem>(QStringLiteral("Tavrilen Hotkeys"));
    fresh.accounts = std::make_shared<TRAccountsSettingItem>(
        QStringLiteral("Accounts"),
        TRAccountsSettingItem::Environment{m_environment.keychain, m_environment.defaultsFile, m_environment.teamIcons,
                                           m_environment.googleDrive});
    fresh.accounts->defaultUploadService()->setValue(0);
    fresh.video = std::make_shared<TRVideoSettingItem>(QStringLiteral("Video"));
    fresh.imageEditor = std::make_shared<TRImageEditorSettingItem>(QStringLiteral("Image Editor"));
    fresh.fonts = std::make_shared<TRFontsSettingsItem>(QStringLiteral("Fonts"));
    fresh.slackTeamName = std::make_shared<TRStringSettingItem>(QStringLiteral("slack team name"));
    fresh.showHint = std::make_shared<TRBooleanSettingItem>(QStringLiteral("show hint"));

    std::lock_guard lock(m_childrenMutex);
    m_children = fresh;
    setItems({fresh.systemAndApp, fresh.locations, fresh.general, fresh.advanced, fresh.appearance, fresh.hotkeys,
              fresh.accounts, fresh.video, fresh.imageEditor, fresh.fonts, fresh.slackTeamName, fresh.showHint});
}

TRSettingsManager::Children TRSettingsManager::children() const
{
    std::lock_guard lock(m_childrenMutex);
    return m_children;
}

std::shared_ptr<TRSystemAndAppSettingItem> TRSettingsManager::systemAndApp() const
{
    return children().systemAndApp;
}
std::shared_ptr<TRLocationsSettingItem> TRSettingsManager::locations() const
{
    return children().locations;
}
std::shared_ptr<TRGeneralSettingItem> TRSettingsManager::general() const
{
    return children().general;
}
std::shared_ptr<TRAdvancedSettingsItem> TRSettingsManager::advanced() const
{
    return children().advanced;
}
std::shared_ptr<TRAppearanceSettingItem> TRSettingsManager::appearance() const
{
    return children().appearance;
}
std::shared_ptr<TRTavrilenHotkeysSettingsItem> TRSettingsManager::hotkeys() const
{
    return children().hotkeys;
}
std::shared_ptr<TRAccountsSettingItem> TRSettingsManager::accounts() const
{
    return children().accounts;
}
std::shared_ptr<TRVideoSettingItem> TRSettingsManager::video() const
{
    return children().video;
}
std::shared_ptr<TRImageEditorSettingItem> TRSettingsManager::imageEditor() const
{
    return children().imageEditor;
}
std::shared_ptr<TRFontsSettingsItem> TRSettingsManager::fontsSettings() const
{
    return children().fonts;
}

void TRSettingsManager::restoreSettings()
{
    const QString path = settingsFilePath();
    m_firstInstallation = !QFileInfo(path).exists() && !QFileInfo(legacySettingsFilePath()).exists();
    if (QFileInfo(path).exists()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            setAsideDamagedFile(QStringLiteral("could not be read (%1)").arg(file.errorString()));
            return;
        }
        const QByteArray data = file.readAll();
        file.close();
        m_knownFile = data;
        if (const std::optional<QString> damage = restoreFromData(data)) {
            setAsideDamagedFile(*damage);
            return;
        }
        flushSettings(); // the file takes the current form
        return;
    }
    if (QFileInfo(legacySettingsFilePath()).exists()) {
        migrateLegacyFile();
        return;
    }
    // First installation.
    TRFolders::ensureDir(m_environment.settingsDir, 0700);
    TRFolders::ensureDir(saveDir(), 0755);
    if (!m_environment.defaultsFile.isEmpty()) {
        TRUserDefaults defaults(m_environment.defaultsFile);
        TRLegacySettingsImport(*this, &defaults).importS3FromUserDefaults();
    }
    flushSettings();
}

std::optional<QString> TRSettingsManager::restoreFromData(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("is not valid JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset);
    if (!document.isObject())
        return QStringLiteral("does not hold a JSON object");
    TRSettingsLoadReport report;
    fromJSONObject(document.object());
    logRefusedValues(report.lines());
    // A restored flag keeps its null state, which would drop the user's "show hint" from
    // the file at the next save; a value that came from the file stays in the file.
    const QJsonValue showHint = document.object().value(QStringLiteral("show hint"));
    if (showHint.isBool() || showHint.isDouble())
        children().showHint->setIsNull(false);
    return std::nullopt;
}

void TRSettingsManager::migrateLegacyFile()
{
    const QString path = legacySettingsFilePath();
    std::optional<QString> text;
    QString unreadable;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        file.close();
        auto decode = QStringDecoder(QStringDecoder::Utf8);
        QString decoded = decode(data);
        if (decode.hasError())
            unreadable = QStringLiteral("is not UTF-8 text");
        else
            text = decoded;
    } else {
        unreadable = QStringLiteral("could not be read (%1)").arg(file.errorString());
    }
    if (!text) {
        // Nothing of it can be imported: it is kept aside for the user, never deleted.
        const QString aside = TRSafeFile::moveAside(path);
        if (m_environment.log)
            m_environment.log->addError(
                QStringLiteral("Old settings file unreadable"),
                aside.isEmpty()
                    ? QStringLiteral("%1 %2 and could not be moved aside; it is left in place").arg(path, unreadable)
                    : QStringLiteral("%1 %2; it was moved to %3").arg(path, unreadable, aside),
                std::nullopt, TR_LOG_ORIGIN);
    }
    TRSettingsLoadReport report;
    restoreLegacyFromString(text);
    logRefusedValues(report.lines());
    // The old file goes only once the new one holds what it said.
    if (saveSettings() && text)
        QFile::remove(path);
}

void TRSettingsManager::restoreLegacyFromString(const std::optional<QString>& text)
{
    std::unique_ptr<TRUserDefaults> defaults;
    if (!m_environment.defaultsFile.isEmpty())
        defaults = std::make_unique<TRUserDefaults>(m_environment.defaultsFile);
    TRLegacySettingsImport(*this, defaults.get()).restoreLegacyFromString(text);
}

bool TRSettingsManager::takeOutsideEdit()
{
    const QString path = settingsFilePath();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        m_unreadFile.reset();
        return false; // removed: the next save writes it again
    }
    const QByteArray data = file.readAll();
    file.close();
    if (m_knownFile && *m_knownFile == data) {
        m_unreadFile.reset();
        return false;
    }
    // Another program may still be writing it (in parts, or after emptying it): what does not
    // read yet is read again once it has stayed the same for a while, and nothing is saved
    // over it meanwhile.
    QJsonParseError parseError{};
    if (!QJsonDocument::fromJson(data, &parseError).isObject()) {
        if (!m_unreadFile || *m_unreadFile != data) {
            m_unreadFile = data;
            m_unreadSince.start();
        }
        const auto waited = std::chrono::milliseconds(m_unreadSince.elapsed());
        if (waited < quietTime) {
            if (m_fileWatcher)
                m_fileWatcher->tellAgainIn(quietTime - waited);
            return false;
        }
    }
    m_unreadFile.reset();
    m_knownFile = data;
    // Those that act on values (the system-wide hot keys) let go of the ones in force first.
    if (m_environment.notifications)
        m_environment.notifications->post(TRNotificationName::settingsWillBeTakenFromFile);
    if (const std::optional<QString> damage = restoreFromData(data)) {
        setAsideDamagedFile(*damage, true);
        if (m_environment.notifications)
            m_environment.notifications->post(TRNotificationName::settingsTakenFromFile);
        return true;
    }
    if (m_environment.log)
        m_environment.log->addActivity(
            QStringLiteral("%1 was changed by another program; its values are in force").arg(path), TR_LOG_ORIGIN);
    if (m_environment.notifications) {
        m_environment.notifications->post(TRNotificationName::checkForShortLinks);
        m_environment.notifications->post(TRNotificationName::updateUploadServices);
        m_environment.notifications->post(TRNotificationName::settingsTakenFromFile);
    }
    return true;
}

void TRSettingsManager::setAsideDamagedFile(const QString& reason, bool whileRunning)
{
    // The user's file is moved aside before anything can be saved over it.
    const QString path = settingsFilePath();
    const QString aside = TRSafeFile::moveAside(path);
    if (!aside.isEmpty())
        m_knownFile.reset();
    const QString name = QStringLiteral("Settings file damaged");
    const bool russian = TRStrings::getSystemLanguage() == 1;
    const QString title = russian ? QStringLiteral("Файл настроек повреждён") : name;
    if (aside.isEmpty()) {
        m_saveBlocked = true;
        if (m_environment.log)
            m_environment.log->addError(
                name,
                QStringLiteral("%1 %2 and could not be moved aside; the default settings are in force and will not "
                               "be saved in this run, so that the file is kept")
                    .arg(path, reason),
                std::nullopt, TR_LOG_ORIGIN);
        tellUser(title,
                 russian ? QStringLiteral("Не удалось прочитать %1, и он оставлен на месте. Tavrilen работает с "
                                          "настройками по умолчанию и не сохранит их до следующего запуска.")
                               .arg(path)
                         : QStringLiteral("%1 could not be read and was left in place. Tavrilen uses the default "
                                          "settings and will not save them until it starts again.")
                               .arg(path),
                 path);
        return;
    }
    if (m_environment.log)
        m_environment.log->addError(
            name,
            QStringLiteral("%1 %2; it was moved to %3 and the default settings are in force").arg(path, reason, aside),
            std::nullopt, TR_LOG_ORIGIN);
    const QString keptAs = QFileInfo(aside).fileName();
    if (whileRunning) {
        tellUser(title,
                 russian ? QStringLiteral("Изменённый файл настроек не удалось прочитать; он сохранён как %1. "
                                          "Tavrilen сохраняет прежние настройки.")
                               .arg(keptAs)
                         : QStringLiteral("The changed settings file could not be read and was kept as %1. "
                                          "Tavrilen keeps the settings it had.")
                               .arg(keptAs),
                 aside);
        flushSettings();
        return;
    }
    tellUser(title,
             russian ? QStringLiteral("Не удалось прочитать файл настроек; он сохранён как %1. Tavrilen работает с "
                                      "настройками по умолчанию.")
                           .arg(keptAs)
                     : QStringLiteral("Your settings file could not be read and was kept as %1. Tavrilen uses the "
                                      "default settings.")
                           .arg(keptAs),
             aside);
    flushSettings();
}

void TRSettingsManager::tellUser(const QString& title, const QString& text, const QString& path)
{
    TRUserAlerts* alerts = m_environment.alerts;
    if (!alerts)
        return;
    QMetaObject::invokeMethod(
        &m_mainThreadContext, [alerts, title, text, path] { alerts->showProblem(title, text, path); },
        Qt::QueuedConnection);
}

void TRSettingsManager::logRefusedValues(const QStringList& lines)
{
    // A file full of strange values must not push everything else out of the activity log.
    constexpr qsizetype shown = 20;
    if (!m_environment.log)
        return;
    for (qsizetype i = 0; i < std::min(lines.size(), shown); ++i)
        m_environment.log->addActivity(lines.at(i), TR_LOG_ORIGIN);
    if (lines.size() > shown)
        m_environment.log->addActivity(
            QStringLiteral("%1 more settings kept their values and refused what the file held")
                .arg(lines.size() - shown),
            TR_LOG_ORIGIN);
}

void TRSettingsManager::flushSettings()
{
    if (!trOnMainThread()) {
        QMetaObject::invokeMethod(
            &m_mainThreadContext, [this] { flushSettings(); }, Qt::QueuedConnection);
        return;
    }
    saveSettings();
}

bool TRSettingsManager::saveSettings()
{
    // An edit made outside since the last read is taken first, never written over.
    if (!m_saveBlocked)
        takeOutsideEdit();
    // A file another program is still writing is not written over (read again, it is taken or
    // set aside; the values in force are written then).
    const bool written = !m_saveBlocked && !m_unreadFile && writeSettingsFile();
    if (m_environment.notifications) {
        m_environment.notifications->post(TRNotificationName::checkForShortLinks);
        m_environment.notifications->post(TRNotificationName::updateUploadServices);
    }
    return written;
}

std::optional<QJsonObject> TRSettingsManager::settingsFileObject() const
{
    const std::optional<QJsonValue> json = toJSONObject();
    if (!json || !json->isObject())
        return std::nullopt;
    QJsonObject root = json->toObject();

    // The S3 secret key lives in the keyring, never in the file.
    QJsonObject accounts = root.value(QStringLiteral("Accounts")).toObject();
    QJsonObject s3 = accounts.value(QStringLiteral("S3")).toObject();
    QJsonObject credentials = s3.value(QStringLiteral("Credentials")).toObject();
    if (credentials.contains(QStringLiteral("secret_access_key"))) {
        credentials.remove(QStringLiteral("secret_access_key"));
        s3.insert(QStringLiteral("Credentials"), credentials);
        accounts.insert(QStringLiteral("S3"), s3);
        root.insert(QStringLiteral("Accounts"), accounts);
    }
    return root;
}

bool TRSettingsManager::writeSettingsFile()
{
    const QString path = settingsFilePath();
    auto fail = [&](const QString& reason) {
        if (m_environment.log)
            m_environment.log->addError(QStringLiteral("Settings not saved"),
                                        QStringLiteral("%1: %2; the previous file is kept").arg(path, reason),
                                        std::nullopt, TR_LOG_ORIGIN);
        return false;
    };
    const std::optional<QJsonObject> file = settingsFileObject();
    if (!file)
        return fail(QStringLiteral("the settings could not be converted to JSON"));
    const QJsonObject& root = *file;

    if (!TRFolders::ensureDir(m_environment.settingsDir, 0700))
        return fail(QStringLiteral("the folder %1 could not be created").arg(m_environment.settingsDir));
    TRError error;
    const QByteArray data = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // The file already says this (read at start or written since): no synced write for nothing.
    if (m_knownFile && *m_knownFile == data && QFileInfo::exists(path))
        return true;
    // An editor's save that comes while this one is on its way to the disk (read, written,
    // flushed) is not written over: the file is left to it, and the watch takes its values once
    // it has settled, as after any outside edit (the next save takes them first where nothing
    // watches).
    const auto stillKnown = [&] {
        if (!m_knownFile)
            return true;
        QFile now(path);
        return !now.open(QIODevice::ReadOnly) || now.readAll() == *m_knownFile;
    };
    bool overtaken = false;
    if (!TRSafeFile::writeReplacingIf(path, data, stillKnown, &overtaken, &error, 0600)) {
        if (overtaken) {
            if (m_environment.log)
                m_environment.log->addActivity(
                    QStringLiteral("%1 was edited elsewhere while it was being saved; the edit is kept").arg(path),
                    TR_LOG_ORIGIN);
            return false;
        }
        return fail(error.description);
    }
    m_knownFile = data;
    return true;
}

void TRSettingsManager::resetDefaultSettings()
{
    // The fresh tree would forget the old accounts while their secrets stayed in the keyring.
    const QStringList kept = accounts()->clearAllAccounts();
    if (!kept.isEmpty() && m_environment.log)
        m_environment.log->addError(
            QStringLiteral("Accounts not signed out"),
            QStringLiteral("The keyring kept the secrets of: %1").arg(kept.join(QStringLiteral("; "))), std::nullopt,
            TR_LOG_ORIGIN);
    initDefaults();
    flushSettings();
    if (m_environment.dropbox)
        if (auto* dropbox = m_environment.dropbox())
            dropbox->unlinkAndReset();
    if (m_environment.googleDrive)
        if (auto* drive = m_environment.googleDrive())
            drive->signOut();
    if (m_environment.notifications)
        m_environment.notifications->post(TRNotificationName::updateUploadServices);
    flushSettings();
}

void TRSettingsManager::resetHotkeysToDefault()
{
    auto fresh = std::make_shared<TRTavrilenHotkeysSettingsItem>(QStringLiteral("Tavrilen Hotkeys"));
    std::lock_guard lock(m_childrenMutex);
    replaceItem(m_children.hotkeys, fresh);
    m_children.hotkeys = fresh;
}

std::optional<QString> TRSettingsManager::AfterShotUploadTeamID() const
{
    return children().slackTeamName->value();
}

void TRSettingsManager::setAfterShotUploadTeamID(const std::optional<QString>& teamID)
{
    auto fresh = std::make_shared<TRStringSettingItem>(QStringLiteral("slack team name"), teamID);
    std::lock_guard lock(m_childrenMutex);
    replaceItem(m_children.slackTeamName, fresh);
    m_children.slackTeamName = fresh;
}

bool TRSettingsManager::showHintOnStartForShareMenu() const
{
    return children().showHint->value();
}

void TRSettingsManager::setShowHintOnStartForShareMenu(bool show)
{
    auto fresh = std::make_shared<TRBooleanSettingItem>(QStringLiteral("show hint"), show);
    std::lock_guard lock(m_childrenMutex);
    replaceItem(m_children.showHint, fresh);
    m_children.showHint = fresh;
}

bool TRSettingsManager::isServiceConfigured(unsigned service) const
{
    return service <= unsigned(std::numeric_limits<int>::max())
           && accounts()->services().isServiceConfigured(int(service));
}

void TRSettingsManager::setStartAtLoginEnabled(bool enabled)
{
    if (!m_environment.loginItem || !m_environment.loginItem->setEnabled(enabled)) {
        TRSettingsLog::console(QStringLiteral("Failed to modify autolaunch"));
        return;
    }
    TRSettingsLog::console(enabled ? QStringLiteral("App added to autolaunch")
                                   : QStringLiteral("App removed from autolaunch"));
}

QString TRSettingsManager::tmpDir() const
{
    const QString path = locations()->tmpDir();
    TRFolders::ensureDir(path, 0700);
    return path;
}

void TRSettingsManager::updateLaunchCounter()
{
    if (systemAndApp()->updateLaunchCounter())
        flushSettings();
}

void TRSettingsManager::rateThisVersion()
{
    systemAndApp()->rateThisVersion();
    flushSettings();
}
