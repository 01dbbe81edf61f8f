#include "preferences/services/TRServerSettingsView.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/ui/TRLabel.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRServerAccount.h"
#include "upload/TRUploadConnectionHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// The rows stand 28 points apart from the top; the fields are 22 high.
constexpr int serverRowTop = 6;
constexpr int serverRowStep = 28;
constexpr int serverFieldHeight = 22;
constexpr int serverResultShownMs = 2000;

QString serverWithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

std::optional<QString> serverUnlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

TRServerSettingsView::TRServerSettingsView(TRAccountPageParts parts, Variant variant, QSize size, QWidget* parent)
    : TRServicePage(parent)
    , m_parts(std::move(parts))
    , m_variant(std::move(variant))
{
    setObjectName(m_variant.name + QStringLiteral("SettingsView"));
    resize(size);
    const bool ru = m_parts.russian;
    m_host = addRow(0, ru ? QStringLiteral("Сервер") : QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    m_port = addRow(1, ru ? QStringLiteral("Порт") : QStringLiteral("Port"), m_variant.portPlaceholder);
    m_user = addRow(2, ru ? QStringLiteral("Пользователь") : QStringLiteral("User"), QString());
    m_pass = addRow(3, ru ? QStringLiteral("Пароль") : QStringLiteral("Password"), QString(), true);
    m_dir = addRow(4, ru ? QStringLiteral("Папка") : QStringLiteral("Folder"), QStringLiteral("/var/www/shots"));
    m_baseURL = addRow(5, ru ? QStringLiteral("Базовый URL") : QStringLiteral("Base URL"),
                       QStringLiteral("http://127.0.0.1/shots"));
    const QRect port = fieldRect(1);
    m_port->setGeometry(port.x(), port.y(), int(0.4 * (0.7 * width() - 28)), serverFieldHeight);

    const int testX = int(0.3 * width()) + 4;
    const int testY = serverRowTop + 6 * serverRowStep;
    m_test = new QPushButton(this);
    m_test->setObjectName(QStringLiteral("testConnectionButton"));
    m_test->setGeometry(testX, testY, 180, 33);
    restoreTestButton();
    connect(m_test, &QPushButton::clicked, this, [this] { testConnection(); });
    m_clear = new QPushButton(ru ? QStringLiteral("Удалить") : QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setGeometry(testX + 180 - 5 + 10, testY, ru ? 84 : 77, 33);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearAction(); });
    if (!m_variant.hostNote.isEmpty()) {
        m_hostNote = new QLabel(m_variant.hostNote, this);
        m_hostNote->setObjectName(QStringLiteral("hostNote"));
        m_hostNote->setWordWrap(true);
        m_hostNote->setForegroundRole(QPalette::PlaceholderText);
        QFont small = m_hostNote->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        m_hostNote->setFont(small);
        const QRect field = fieldRect(0);
        m_hostNote->setGeometry(26, testY + 33 + 6, field.right() - 26, 30);
        m_hostNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setSingleShot(true);
    connect(m_fadeTimer, &QTimer::timeout, this, [this] { restoreTestButton(); });
}

TRServerSettingsView::~TRServerSettingsView()
{
    disconnectChildren();
    // A test still running tells nobody, and goes with the page: its session's thread ends while
    // the log it writes to is still there (no event loop deletes it once the program quits).
    if (m_handler) {
        m_handler->setDelegate(nullptr);
        m_handler->stop();
        TRServerHandler::release(std::move(m_handler));
    }
}

QRect TRServerSettingsView::fieldRect(int row) const
{
    const int x = int(0.3 * width()) + 10;
    return QRect(x, serverRowTop + row * serverRowStep, int(0.7 * width()) - 50, serverFieldHeight);
}

QLineEdit* TRServerSettingsView::addRow(int row, const QString& label, const QString& placeholder, bool secure)
{
    auto* title = new TRLabel(label, this);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setGeometry(0, serverRowTop + row * serverRowStep, int(0.3 * width()), serverFieldHeight);
    auto* field = new QLineEdit(this);
    field->setGeometry(fieldRect(row));
    field->setPlaceholderText(placeholder);
    if (secure)
        field->setEchoMode(QLineEdit::Password);
    title->setBuddy(field);
    // Every end of editing stores the page at once.
    connect(field, &QLineEdit::editingFinished, this, [this] {
        if (!m_filling)
            flushCredentials();
    });
    return field;
}

void TRServerSettingsView::reloadCredentials()
{
    m_filling = true;
    const std::shared_ptr<TRServerAccount> account = m_variant.account();
    if (!account || account->isNull()) {
        for (QLineEdit* field : {m_host, m_port, m_user, m_pass, m_dir, m_baseURL})
            field->clear();
    } else {
        m_host->setText(account->host().value_or(QString()));
        m_port->setText(account->port() ? QString::number(account->port()) : QString());
        m_user->setText(account->userName().value_or(QString()));
        m_pass->setText(account->password().value_or(QString()));
        m_dir->setText(account->dir().value_or(QString()));
        m_baseURL->setText(account->baseURL().value_or(QString()));
        m_user->setEnabled(true);
        m_pass->setEnabled(true);
    }
    reloadExtras();
    m_filling = false;
}

void TRServerSettingsView::readAccount()
{
    const std::shared_ptr<TRServerAccount> account = m_variant.account();
    if (!account)
        return;
    if (m_variant.removeBlanks)
        for (QLineEdit* field : {m_host, m_user, m_baseURL})
            if (field->text().contains(QLatin1Char(' ')))
                field->setText(serverWithoutBlanks(field->text()));
    const QString host = m_host->text().trimmed();
    if (host.isEmpty()) {
        // Without a host there is no account: its password leaves the keyring with it.
        if (!account->isNull())
            checkKeyring(account->clearAccount().ok(), QStringLiteral("removed"));
        account->setIsNull(true);
        return;
    }
    checkKeyring(account->setHost(host).ok(), QStringLiteral("stored"));
    account->setIsNull(false);
    bool number = false;
    const qulonglong port = m_port->text().trimmed().toULongLong(&number);
    account->setPort(number ? port : 0);
    checkKeyring(account->setUserName(serverUnlessEmpty(m_user->text())).ok(), QStringLiteral("stored"));
    if (account->password().value_or(QString()) != m_pass->text())
        checkKeyring(account->setPassword(serverUnlessEmpty(m_pass->text())).ok(), QStringLiteral("stored"));
    const QString dir = m_dir->text().trimmed();
    account->setDir(dir.isEmpty() ? (m_variant.emptyFolderIsRoot ? std::optional<QString>(QStringLiteral("/"))
                                                                 : std::nullopt)
                                  : std::optional<QString>(dir));
    account->setBaseURL(serverUnlessEmpty(m_baseURL->text().trimmed()));
}

void TRServerSettingsView::flushCredentials()
{
    readAccount();
    storeExtras();
    writeSettings();
}

void TRServerSettingsView::writeSettings()
{
    m_parts.settings.flushSettings();
}

void TRServerSettingsView::checkKeyring(bool ok, const QString& why)
{
    if (ok)
        return;
    if (TRUploadNotices* notices = m_parts.notices ? m_parts.notices() : nullptr)
        notices->showTextMessage(m_parts.russian
                                     ? QStringLiteral("Данные входа %1 не сохранены в связке ключей.").arg(m_variant.name)
                                     : QStringLiteral("The %1 sign-in could not be %2 in the keyring.")
                                           .arg(m_variant.name, why));
}

void TRServerSettingsView::clearAction()
{
    m_filling = true;
    for (QLineEdit* field : {m_host, m_port, m_user, m_pass, m_dir, m_baseURL})
        field->clear();
    m_filling = false;
    flushCredentials();
}

void TRServerSettingsView::testConnection()
{
    if (m_handler)
        return;
    m_test->setText(m_parts.russian ? QStringLiteral("Соединение…") : QStringLiteral("Connecting…"));
    m_test->setEnabled(false);
    flushCredentials();
    m_handler = m_variant.makeTestHandler();
    if (!m_handler)
        return showMessage(Outcome::Unreachable);
    m_handler->setDelegate(this);
    m_handler->start();
}

QString TRServerSettingsView::buttonTitle(Outcome outcome, bool russian)
{
    switch (outcome) {
    case Outcome::Succeeded:
        return russian ? QStringLiteral("Успешно") : QStringLiteral("Succeed");
    case Outcome::WrongCredentials:
        return russian ? QStringLiteral("Неверный пароль") : QStringLiteral("Wrong password");
    case Outcome::Unreachable:
        return russian ? QStringLiteral("Нет связи") : QStringLiteral("No connection");
    case Outcome::HostKeyChanged:
        return russian ? QStringLiteral("Ключ сервера изменился") : QStringLiteral("Server key changed");
    }
    return {};
}

QString TRServerSettingsView::message(Outcome outcome, const QString& service, bool russian)
{
    switch (outcome) {
    case Outcome::Succeeded:
        return russian ? QStringLiteral("%1: соединение установлено, настройки верны.").arg(service)
                       : QStringLiteral("%1: connected, the settings work.").arg(service);
    case Outcome::WrongCredentials:
        return russian ? QStringLiteral("%1: ошибка: неверное имя или пароль").arg(service)
                       : QStringLiteral("%1: connection failed: wrong name or password").arg(service);
    case Outcome::Unreachable:
        return russian ? QStringLiteral("%1: сервер недоступен: проверьте адрес и порт").arg(service)
                       : QStringLiteral("%1: connection failed: the server cannot be reached, check the host and port")
                             .arg(service);
    case Outcome::HostKeyChanged:
        return russian ? QStringLiteral("%1: ключ сервера изменился; ничего не отправлено").arg(service)
                       : QStringLiteral("%1: the server's key has changed; nothing was sent").arg(service);
    }
    return {};
}

void TRServerSettingsView::uploadConnectionSuccessful()
{
    showMessage(Outcome::Succeeded);
}

void TRServerSettingsView::uploadWrongCredentials()
{
    showMessage(Outcome::WrongCredentials);
}

void TRServerSettingsView::uploadConnectionRefused()
{
    showMessage(Outcome::Unreachable);
}

void TRServerSettingsView::uploadConnectionFailed(const QString& reason)
{
    showMessage(Outcome::Unreachable, QString(), reason);
}

void TRServerSettingsView::uploadHostKeyChanged(const QString& detail)
{
    showMessage(Outcome::HostKeyChanged, detail);
}

void TRServerSettingsView::showMessage(Outcome outcome, const QString& detail, const QString& reason)
{
    // The handler is done: it is released once its call returns.
    if (m_handler)
        m_handler->setDelegate(nullptr);
    m_handler.reset();
    m_fadeTimer->stop();
    m_test->setText(buttonTitle(outcome, m_parts.russian));
    if (m_parts.uploads.analytics)
        m_parts.uploads.analytics->preferencesAccountService(m_variant.name, buttonTitle(outcome, false));
    m_test->setEnabled(false);
    m_lastResult = reason.isEmpty() ? message(outcome, m_variant.name, m_parts.russian)
                                    : (m_parts.russian ? QStringLiteral("%1: ошибка: %2")
                                                       : QStringLiteral("%1: connection failed: %2"))
                                          .arg(m_variant.name, reason);
    if (!detail.isEmpty())
        m_lastResult += QLatin1Char('\n') + detail;
    if (TRUploadNotices* notices = m_parts.notices ? m_parts.notices() : nullptr)
        notices->showTextMessage(m_lastResult);
    m_fadeTimer->start(serverResultShownMs);
}

void TRServerSettingsView::restoreTestButton()
{
    m_test->setText(m_parts.russian ? QStringLiteral("Проверить") : QStringLiteral("Test Settings"));
    m_test->setEnabled(true);
}
