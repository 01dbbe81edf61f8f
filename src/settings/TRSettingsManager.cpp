#include "settings/TRSettingsManager.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRProcessWide.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRDesktopApps.h"
#include "platform/TRKeychain.h"
#include "platform/TRLoginItem.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRLegacySettingsImport.h"
#include "settings/TRSettingsLog.h"
#include "settings/accounts/TRTeamIconLoader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QThread>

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
    fresh.general = std::make_shared<TRGeneralSettingItem>(
        QStringLiteral("General"), m_environment.defaultExternalEditor, m_environment.loginItem);
    fresh.advanced = std::make_shared<TRAdvancedSettingsItem>(QStringLiteral("Advanced"));
    fresh.appearance = std::make_shared<TRAppearanceSettingItem>(QStringLiteral("Appearance"));
    fresh.hotkeys = std::make_shared<TRTavrilenHotkeysSettingsItem>(QStringLiteral("Tavrilen Hotkeys"));
    fresh.accounts = std::make_shared<TRAccountsSettingItem>(
        QStringLiteral("Accounts"), TRAccountsSettingItem::Environment{
                                        m_environment.keychain, m_environment.defaultsFile, m_environment.teamIcons});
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
    if (QFileInfo(path).exists()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            setAsideDamagedFile(QStringLiteral("could not be read (%1)").arg(file.errorString()));
            return;
        }
        const QByteArray data = file.readAll();
        file.close();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError) {
            setAsideDamagedFile(
                QStringLiteral("is not valid JSON (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
            return;
        }
        if (!document.isObject()) {
            setAsideDamagedFile(QStringLiteral("does not hold a JSON object"));
            return;
        }
        fromJSONObject(document.object());
        // A restored flag keeps its null state, which would drop the user's "show hint" from
        // the file at the next save; a value that came from the file stays in the file.
        const QJsonValue showHint = document.object().value(QStringLiteral("show hint"));
        if (showHint.isBool() || showHint.isDouble())
            children().showHint->setIsNull(false);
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
    restoreLegacyFromString(text);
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

void TRSettingsManager::setAsideDamagedFile(const QString& reason)
{
    // The user's file is moved aside before anything can be saved over it.
    const QString path = settingsFilePath();
    const QString aside = TRSafeFile::moveAside(path);
    const QString name = QStringLiteral("Settings file damaged");
    if (aside.isEmpty()) {
        m_saveBlocked = true;
        if (m_environment.log)
            m_environment.log->addError(
                name,
                QStringLiteral("%1 %2 and could not be moved aside; the default settings are in force and will not "
                               "be saved in this run, so that the file is kept")
                    .arg(path, reason),
                std::nullopt, TR_LOG_ORIGIN);
        return;
    }
    if (m_environment.log)
        m_environment.log->addError(
            name,
            QStringLiteral("%1 %2; it was moved to %3 and the default settings are in force").arg(path, reason, aside),
            std::nullopt, TR_LOG_ORIGIN);
    flushSettings();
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
    const bool written = !m_saveBlocked && writeSettingsFile();
    if (m_environment.notifications) {
        m_environment.notifications->post(TRNotificationName::checkForShortLinks);
        m_environment.notifications->post(TRNotificationName::updateUploadServices);
    }
    return written;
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
    const std::optional<QJsonValue> json = toJSONObject();
    if (!json || !json->isObject())
        return fail(QStringLiteral("the settings could not be converted to JSON"));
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

    if (!TRFolders::ensureDir(m_environment.settingsDir, 0700))
        return fail(QStringLiteral("the folder %1 could not be created").arg(m_environment.settingsDir));
    TRError error;
    if (!TRSafeFile::writeReplacing(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &error, 0600))
        return fail(error.description);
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
    const auto all = accounts();
    switch (service) {
    case 0:
        return !all->tavrilen()->isNull();
    case 1:
        return !all->sftp()->isNull();
    case 2:
        return !all->ftp()->isNull();
    case 3: {
        const auto webDAV = all->webDAV();
        return !webDAV->userName().value_or(QString()).isEmpty() && !webDAV->host().value_or(QString()).isEmpty()
               && !webDAV->password().value_or(QString()).isEmpty();
    }
    case 4:
        return !all->s3()->isNull();
    case 5:
        return !all->dropbox()->isNull();
    case 6:
        return !all->evernote()->isNull();
    case 7:
        return !all->yandexDisk()->isNull();
    case 8:
        return !all->boxCom()->isNull();
    case 9:
        return !all->cloudApp()->isNull();
    case 10: {
        auto* drive = m_environment.googleDrive ? m_environment.googleDrive() : nullptr;
        return drive && drive->isSignedIn();
    }
    case 11:
        TRSettingsLog::console(QStringLiteral("ServiceCount selected???"));
        return false;
    case 12:
    case 13:
        return true;
    case 23:
        return !all->zemla()->isNull();
    default:
        return false;
    }
}

int TRSettingsManager::getSystemLanguage()
{
    return TRStrings::systemLanguage() == TRStrings::Language::Russian ? 1 : 0;
}

bool TRSettingsManager::isDarkMode() const
{
    return TRDarkTheme::isDarkMode();
}

std::unique_ptr<QNetworkAccessManager> TRSettingsManager::networkSession()
{
    auto session = std::make_unique<QNetworkAccessManager>();
    session->setCache(nullptr);
    return session;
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

QString TRSettingsManager::escapeString(const QString& title)
{
    QString text = title;
    for (const QString& removed :
         {QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("*"), QStringLiteral("\""),
          QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("|"), QStringLiteral("?"), QStringLiteral("±"),
          QStringLiteral("!"), QStringLiteral("@"), QStringLiteral("$"), QStringLiteral("#"), QStringLiteral("&"),
          QStringLiteral("%"), QStringLiteral("^"), QStringLiteral("'")})
        text.remove(removed);

    // Whole characters (grapheme clusters): a letter with its combining marks stays, an emoji
    // with its modifiers goes.
    auto kept = [](char32_t c) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Separator_Space:
            return true;
        default:
            return c == U'\t';
        }
    };
    QString result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = text.size();
        const QString cluster = text.mid(start, end - start);
        if (kept(cluster.toUcs4().value(0)))
            result += cluster;
        start = end;
    }
    return result.isEmpty() ? QStringLiteral("Empty name") : result;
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
