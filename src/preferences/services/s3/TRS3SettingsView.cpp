#include "preferences/services/s3/TRS3SettingsView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRCryptoModule.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserDefaults.h"
#include "foundation/ui/TRLabel.h"
#include "platform/TRWorkspace.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRServerHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/s3/S3BucketList.h"
#include "upload/services/s3/TRS3ErrorReply.h"
#include "upload/services/s3/ui/TRS3SettingsFileDialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int s3RowTop = 6;
constexpr int s3RowStep = 28;
constexpr int s3FieldHeight = 22;
constexpr int s3ResultShownMs = 5000;
constexpr int s3WarningShownMs = 3000;

const QString s3UpdateS3 = QStringLiteral("update s3");

std::optional<QString> s3UnlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

QString TRS3SettingsView::allowedCharacters(const QString& text)
{
    static const QString extra = QStringLiteral(" -+§=±!@#$%^&*()_/?'\\|:.~`");
    QString kept;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || extra.contains(c))
            kept += c;
    }
    return kept;
}

QString TRS3SettingsView::pathWhileTyping(const QString& text)
{
    return text.isEmpty() || text.startsWith(QLatin1Char('/')) ? text : QLatin1Char('/') + text;
}

QString TRS3SettingsView::message(Outcome outcome, const QString& bucket, bool russian)
{
    switch (outcome) {
    case Outcome::Succeeded:
        if (bucket.isEmpty())
            return russian ? QStringLiteral("Amazon S3: ключи верны; выберите корзину.")
                           : QStringLiteral("Amazon S3: the keys work; choose a bucket.");
        return russian ? QStringLiteral("Amazon S3: ключи верны, корзина «%1» доступна.").arg(bucket)
                       : QStringLiteral("Amazon S3: the keys work and the bucket \"%1\" is theirs.").arg(bucket);
    case Outcome::BucketNotListed:
        return russian ? QStringLiteral("Amazon S3: ключи верны, но корзины «%1» среди корзин аккаунта нет.").arg(bucket)
                       : QStringLiteral("Amazon S3: the keys work, but \"%1\" is not one of the account's buckets.")
                             .arg(bucket);
    case Outcome::WrongCredentials:
        return russian ? QStringLiteral("Amazon S3: ошибка: неверный ключ доступа или секретный ключ")
                       : QStringLiteral("Amazon S3: connection failed: wrong access key or secret");
    case Outcome::Unreachable:
        return russian ? QStringLiteral("Amazon S3: ошибка соединения: проверьте настройки")
                       : QStringLiteral("Amazon S3: connection failed: the service cannot be reached, check the settings");
    case Outcome::NotSigned:
        return russian ? QStringLiteral("Amazon S3: запрос не подписан: библиотека шифрования не загружается")
                       : QStringLiteral("Amazon S3: the request could not be signed: the cryptography library "
                                        "could not be loaded");
    }
    return {};
}

TRS3SettingsView::TRS3SettingsView(TRAccountPageParts parts, QSize size, QWidget* parent)
    : TRServicePage(parent)
    , m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("TRS3SettingsView"));
    resize(size);
    const bool ru = m_parts.russian;
    m_accessKey = addField(0, ru ? QStringLiteral("Ключ доступа") : QStringLiteral("Access Key ID"));
    m_secretKey = addField(1, ru ? QStringLiteral("Секретный ключ") : QStringLiteral("Secret Access Key"));
    m_secretKey->setEchoMode(QLineEdit::Password);
    const int x = int(0.32 * width()) + 8;
    const int w = width() - x - 12;
    auto* signatureLabel = new TRLabel(ru ? QStringLiteral("Версия подписи") : QStringLiteral("Signature version"), this);
    signatureLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    signatureLabel->setGeometry(0, s3RowTop + 2 * s3RowStep, int(0.32 * width()), s3FieldHeight);
    m_signature = new QComboBox(this);
    m_signature->addItems({QStringLiteral("SignatureV2"), QStringLiteral("SignatureV4")});
    m_signature->setGeometry(x, s3RowTop + 2 * s3RowStep, w, s3FieldHeight + 2);
    connect(m_signature, qOverload<int>(&QComboBox::activated), this, [this] { flushCredentials(); });
    m_useSSL = new QCheckBox(ru ? QStringLiteral("Использовать SSL") : QStringLiteral("Use SSL"), this);
    m_useSSL->setGeometry(x, s3RowTop + 3 * s3RowStep, w, s3FieldHeight);
    connect(m_useSSL, &QCheckBox::clicked, this, [this] { flushCredentials(); });
    auto* regionLabel = new TRLabel(ru ? QStringLiteral("Регион корзины") : QStringLiteral("Bucket region"), this);
    regionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    regionLabel->setGeometry(0, s3RowTop + 4 * s3RowStep, int(0.32 * width()), s3FieldHeight);
    m_region = new QLabel(this);
    m_region->setGeometry(x, s3RowTop + 4 * s3RowStep, w, s3FieldHeight);
    auto* bucketLabel = new TRLabel(ru ? QStringLiteral("Корзина") : QStringLiteral("Bucket"), this);
    bucketLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bucketLabel->setGeometry(0, s3RowTop + 5 * s3RowStep, int(0.32 * width()), s3FieldHeight);
    m_bucket = new QComboBox(this);
    m_bucket->setGeometry(x, s3RowTop + 5 * s3RowStep, w - 100, s3FieldHeight + 2);
    connect(m_bucket, qOverload<int>(&QComboBox::activated), this, [this] {
        // A bucket name with a dot does not match the service's certificate as a host name.
        if (m_bucket->currentText().contains(QLatin1Char('.')))
            m_useSSL->setChecked(false);
        flushCredentials();
    });
    m_refresh = new QPushButton(ru ? QStringLiteral("Обновить") : QStringLiteral("Refresh list"), this);
    m_refresh->setGeometry(x + w - 96, s3RowTop + 5 * s3RowStep - 2, 96, s3FieldHeight + 4);
    connect(m_refresh, &QPushButton::clicked, this, [this] { reloadBuckets(); });
    m_path = addField(6, ru ? QStringLiteral("Путь") : QStringLiteral("Path"));
    m_path->setPlaceholderText(QStringLiteral("/"));
    m_baseURL = addField(7, ru ? QStringLiteral("Базовый URL") : QStringLiteral("Base URL"));
    m_baseURL->setPlaceholderText(QStringLiteral("https://bucket.s3.amazonaws.com"));

    const int buttons = s3RowTop + 8 * s3RowStep + 4;
    m_test = new QPushButton(this);
    m_test->setObjectName(QStringLiteral("testConnectionButton"));
    m_test->setGeometry(x, buttons, 150, 30);
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });
    m_clear = new QPushButton(ru ? QStringLiteral("Удалить") : QStringLiteral("Clear"), this);
    m_clear->setGeometry(x + 155, buttons, ru ? 84 : 77, 30);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearAction(); });
    m_load = new QPushButton(ru ? QStringLiteral("Загрузить") : QStringLiteral("Load"), this);
    m_load->setGeometry(8, buttons, x - 16, 30);
    m_save = new QPushButton(ru ? QStringLiteral("Сохранить") : QStringLiteral("Save"), this);
    m_save->setGeometry(8, buttons + 34, x - 16, 30);
    const auto fileParts = [this] {
        return TRS3SettingsFileDialogs::Parts{&m_parts.settings, m_parts.uploads.log, m_parts.uploads.notifications,
                                              m_parts.notices ? m_parts.notices() : nullptr};
    };
    connect(m_load, &QPushButton::clicked, this, [this, fileParts] { TRS3SettingsFileDialogs::load(this, fileParts()); });
    connect(m_save, &QPushButton::clicked, this, [this, fileParts] {
        flushCredentials();
        TRS3SettingsFileDialogs::save(this, fileParts());
    });

    m_warning = new QLabel(ru ? QStringLiteral("Используйте латинские символы!") : QStringLiteral("Type only Latin characters!"),
                           this);
    m_warning->setStyleSheet(QStringLiteral("color: #d0342c"));
    m_warning->setGeometry(x, buttons + 36, w - 90, s3FieldHeight);
    m_warning->hide();
    // "Need help?": the maker's article on making an Amazon S3 account and connecting it.
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("needHelpLink"));
    m_help->setTextFormat(Qt::RichText);
    m_help->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_help->setGeometry(x + w - 90, buttons + 36, 90, s3FieldHeight);
    m_help->setCursor(Qt::PointingHandCursor);
    m_help->setToolTip(helpArticle().toString());
    connect(m_help, &QLabel::linkActivated, this, [this] {
        if (m_parts.uploads.workspace)
            m_parts.uploads.workspace->openURL(helpArticle());
    });
    updateHelpLink();
    m_warningTimer = new QTimer(this);
    m_warningTimer->setSingleShot(true);
    connect(m_warningTimer, &QTimer::timeout, m_warning, &QWidget::hide);
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setSingleShot(true);
    connect(m_fadeTimer, &QTimer::timeout, this, [this] {
        m_test->setText(m_parts.russian ? QStringLiteral("Проверить") : QStringLiteral("Test Settings S3"));
        m_test->setEnabled(true);
    });
    m_test->setText(m_parts.russian ? QStringLiteral("Проверить") : QStringLiteral("Test Settings S3"));
    // An import, or an upload that corrected the account, shows the account anew.
    if (m_parts.uploads.notifications)
        m_updateObserver = m_parts.uploads.notifications->addObserver(
            s3UpdateS3, this, [this](const QString&, const QObject*, const QVariantMap&) { reloadCredentials(); });
}

QUrl TRS3SettingsView::helpArticle() const
{
    return m_parts.uploads.endpoints
               ? m_parts.uploads.endpoints->url(TREndpoints::makerSite, QStringLiteral("/help/amazon-s3"))
               : QUrl();
}

void TRS3SettingsView::updateHelpLink()
{
    const QString colour = TRDarkTheme::isDarkMode() ? QStringLiteral("#4282cb")
                                                     : palette().color(QPalette::Link).name();
    m_help->setText(QStringLiteral("<a href=\"help\" style=\"color: %1; text-decoration: underline;\">%2</a>")
                        .arg(colour, m_parts.russian ? QStringLiteral("Нужна помощь?") : QStringLiteral("Need help?")));
}

void TRS3SettingsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && m_help)
        updateHelpLink();
    TRServicePage::changeEvent(event);
}

TRS3SettingsView::~TRS3SettingsView()
{
    disconnectChildren();
    if (m_handler)
        m_handler->stop();
}

QLineEdit* TRS3SettingsView::addField(int row, const QString& label)
{
    auto* title = new TRLabel(label, this);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setGeometry(0, s3RowTop + row * s3RowStep, int(0.32 * width()), s3FieldHeight);
    auto* field = new QLineEdit(this);
    const int x = int(0.32 * width()) + 8;
    field->setGeometry(x, s3RowTop + row * s3RowStep, width() - x - 12, s3FieldHeight);
    title->setBuddy(field);
    connect(field, &QLineEdit::textEdited, this, [this, field] { keyFieldEdited(field); });
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        if (m_filling)
            return;
        if (field == m_path)
            field->setText(field->text().trimmed());
        else if (field->text().contains(QLatin1Char(' ')))
            field->setText(field->text().remove(QLatin1Char(' ')));
        flushCredentials();
    });
    return field;
}

void TRS3SettingsView::keyFieldEdited(QLineEdit* field)
{
    const QString text = field->text();
    if (field == m_path) {
        const QString withSlash = pathWhileTyping(text);
        if (withSlash != text)
            field->setText(withSlash);
        return;
    }
    const QString kept = allowedCharacters(text);
    if (kept == text)
        return;
    const int cursor = std::max(0, field->cursorPosition() - int(text.size() - kept.size()));
    field->setText(kept);
    field->setCursorPosition(std::min(cursor, int(kept.size())));
    m_warning->show();
    m_warningTimer->start(s3WarningShownMs);
}

void TRS3SettingsView::reloadCredentials()
{
    m_filling = true;
    const auto account = m_parts.settings.accounts()->s3();
    m_accessKey->setText(account->accessKey().value_or(QString()));
    m_secretKey->setText(account->secretKey().value_or(QString()));
    m_region->setText(account->bucketRegion().value_or(QString()));
    m_path->setText(account->dir().value_or(QString()));
    m_baseURL->setText(account->baseURL().value_or(QString()));
    m_useSSL->setChecked(account->useSSL());
    m_signature->setCurrentIndex(account->signatureVersion() == TRS3Account::SignatureV4 ? 1 : 0);
    m_bucket->clear();
    if (const auto bucket = account->bucket())
        m_bucket->addItem(*bucket);
    m_filling = false;
    if (!m_accessKey->text().isEmpty() && !m_secretKey->text().isEmpty())
        reloadBuckets();
}

void TRS3SettingsView::storeAccount()
{
    const auto account = m_parts.settings.accounts()->s3();
    bool keyring = account->setAccessKey(s3UnlessEmpty(m_accessKey->text())).ok();
    if (account->secretKey().value_or(QString()) != m_secretKey->text())
        keyring = account->setSecretKey(s3UnlessEmpty(m_secretKey->text())).ok() && keyring;
    account->setIsNull(m_accessKey->text().isEmpty());
    if (m_bucket->count() > 0 && m_bucket->currentIndex() >= 0)
        account->setBucket(m_bucket->currentText());
    account->setDir(m_path->text().isEmpty() ? QStringLiteral("/") : m_path->text());
    account->setBaseURL(s3UnlessEmpty(m_baseURL->text()));
    account->setSignatureVersion(m_signature->currentIndex() == 1 ? TRS3Account::SignatureV4 : TRS3Account::SignatureV2);
    account->setBucketRegion(m_signature->currentIndex() == 1 ? s3UnlessEmpty(m_region->text()) : std::nullopt);
    account->setUseSSL(m_useSSL->isChecked());
    if (!keyring)
        if (TRUploadNotices* notices = m_parts.notices ? m_parts.notices() : nullptr)
            notices->showTextMessage(m_parts.russian ? QStringLiteral("Ключи Amazon S3 не сохранены в связке ключей.")
                                                     : QStringLiteral("The Amazon S3 keys could not be stored in the keyring."));
}

void TRS3SettingsView::flushCredentials()
{
    if (m_filling)
        return;
    storeAccount();
    m_parts.settings.flushSettings();
}

void TRS3SettingsView::fillBuckets(const QList<QVariantMap>& buckets)
{
    const QString chosen = m_parts.settings.accounts()->s3()->bucket().value_or(QString());
    m_bucket->clear();
    for (const QVariantMap& bucket : buckets)
        m_bucket->addItem(bucket.value(QStringLiteral("Name")).toString());
    const int index = m_bucket->findText(chosen);
    m_bucket->setCurrentIndex(index >= 0 ? index : (m_bucket->count() ? 0 : -1));
}

void TRS3SettingsView::reloadBuckets()
{
    if (m_handler || m_accessKey->text().isEmpty() || m_secretKey->text().isEmpty())
        return;
    flushCredentials();
    m_handler = TRServerHandler::make<S3BucketList>(
        m_parts.uploads,
        [this](S3BucketList&, const QList<QVariantMap>& buckets) {
            QMetaObject::invokeMethod(this, [this, buckets] {
                fillBuckets(buckets);
                m_handler.reset();
            }, Qt::QueuedConnection);
        },
        [this](S3BucketList&, const std::optional<QByteArray>&, const std::optional<TRError>&) {
            QMetaObject::invokeMethod(this, [this] { m_handler.reset(); }, Qt::QueuedConnection);
        });
    m_handler->start();
}

void TRS3SettingsView::testConnection()
{
    if (m_handler || m_accessKey->text().isEmpty() || m_secretKey->text().isEmpty())
        return;
    flushCredentials();
    m_test->setText(m_parts.russian ? QStringLiteral("Соединение…") : QStringLiteral("Connecting…"));
    m_test->setEnabled(false);
    m_handler = TRServerHandler::make<S3BucketList>(
        m_parts.uploads,
        [this](S3BucketList&, const QList<QVariantMap>& buckets) {
            QMetaObject::invokeMethod(this, [this, buckets] {
                m_handler.reset();
                const QString chosen = m_parts.settings.accounts()->s3()->bucket().value_or(QString());
                fillBuckets(buckets);
                bool listed = false;
                for (const QVariantMap& bucket : buckets)
                    listed = listed || bucket.value(QStringLiteral("Name")).toString() == chosen;
                if (listed)
                    flushCredentials();
                // Keys that work with no bucket chosen yet are told so too.
                showMessage(listed || chosen.isEmpty() ? Outcome::Succeeded : Outcome::BucketNotListed);
            }, Qt::QueuedConnection);
        },
        [this](S3BucketList&, const std::optional<QByteArray>& data, const std::optional<TRError>& error) {
            // No answer at all is an unreachable service; a refused signature or key, or a
            // refusal of the service, are the keys'.
            Outcome outcome = Outcome::Unreachable;
            if (error && error->domain == TRCryptoModule::errorDomain)
                outcome = Outcome::NotSigned;
            else if (!data && !error)
                outcome = Outcome::WrongCredentials;
            else if (data && error && error->domain == QStringLiteral("S3")
                     && (error->code == 403 || TRS3ErrorReply::isUnknownAccessKey(QString::fromUtf8(*data))))
                outcome = Outcome::WrongCredentials;
            QMetaObject::invokeMethod(this, [this, outcome] {
                m_handler.reset();
                showMessage(outcome);
            }, Qt::QueuedConnection);
        });
    m_handler->start();
}

void TRS3SettingsView::showMessage(Outcome outcome)
{
    m_fadeTimer->stop();
    const bool ru = m_parts.russian;
    m_test->setText(outcome == Outcome::Succeeded ? (ru ? QStringLiteral("Успешно") : QStringLiteral("Succeed"))
                                                  : (ru ? QStringLiteral("Неудачно") : QStringLiteral("Failed")));
    m_test->setEnabled(false);
    m_lastResult = message(outcome, m_bucket->currentText(), ru);
    if (m_parts.uploads.analytics)
        m_parts.uploads.analytics->preferencesAccountS3TestSettings(outcome == Outcome::Succeeded);
    if (TRUploadNotices* notices = m_parts.notices ? m_parts.notices() : nullptr)
        notices->showTextMessage(m_lastResult);
    m_fadeTimer->start(s3ResultShownMs);
}

void TRS3SettingsView::clearAction()
{
    {
        TRUserDefaults defaults(m_parts.defaultsFile);
        for (const char* key : {"AK", "BR", "BN", "PS", "BU", "SV", "US", "AWSSAVED"})
            defaults.remove(QString::fromLatin1(key));
        defaults.sync();
    }
    m_filling = true;
    for (QLineEdit* field : {m_accessKey, m_secretKey, m_path, m_baseURL})
        field->clear();
    m_region->clear();
    m_bucket->clear();
    m_filling = false;
    // The keys leave the keyring.
    m_parts.settings.accounts()->s3()->clearAccount();
    flushCredentials();
}
