#include "shell/TRNotificationWindow.h"

#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"

#include <QJsonValue>

namespace {
const QString trNotificationTable = QStringLiteral("TRNotification");
// The type name the Evernote service's user exceptions carry in their description.
const QString trEvernoteUserException = QStringLiteral("EDAMUserException");

// An integer read the way a JSON reply's number or numeric text is read.
qint64 trIntegerValue(const QJsonValue& value)
{
    if (value.isDouble())
        return static_cast<qint64>(value.toDouble());
    if (value.isString())
        return value.toString().trimmed().toLongLong();
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}
} // namespace

TRNotificationWindow::TRNotificationWindow(Environment environment)
    : m_environment(std::move(environment))
{
}

bool TRNotificationWindow::russian() const
{
    return m_environment.systemLanguage && m_environment.systemLanguage() == 1;
}

QString TRNotificationWindow::tableText(const QString& key) const
{
    return TRStrings::text(trNotificationTable, key);
}

void TRNotificationWindow::deliver(const QString& title, const QString& text, const QVariantMap& userInfo,
                                   const QString& actionButtonTitle)
{
    if (!m_environment.center)
        return;
    TRUserNotification notification;
    notification.title = title;
    notification.informativeText = text;
    notification.userInfo = userInfo;
    notification.actionButtonTitle = actionButtonTitle;
    if (m_environment.soundEffects && m_environment.soundEffects())
        notification.soundName = defaultSoundName;
    m_environment.center->deliverNotification(notification);
}

QVariantMap TRNotificationWindow::linkOrFileInfo(const QUrl& url, const QString& path) const
{
    if (!url.isEmpty())
        return {{typeKey, messageWithUrlOrPath}, {urlKey, url.toString(QUrl::FullyEncoded)}};
    if (!path.isEmpty())
        return {{typeKey, messageWithUrlOrPath}, {pathKey, path}};
    return {};
}

void TRNotificationWindow::showTextMessage(const QString& text)
{
    deliver(TRFolders::productName(), text, {});
}

void TRNotificationWindow::showMessageWithTitle(const QString& title, const QString& desc)
{
    deliver(title, desc, {});
}

void TRNotificationWindow::showMessageWithTitle(const QString& title, const QString& desc, const QString& withUrl)
{
    QVariantMap info;
    if (!withUrl.isNull())
        info = {{typeKey, messageWithUrlOrPath}, {urlKey, withUrl}};
    deliver(title, desc, info);
}

void TRNotificationWindow::lostInternetConnection()
{
    deliver(TRFolders::productName(),
            russian() ? QStringLiteral("Интернет соединение отсутствует")
                      : QStringLiteral("The network connection was lost"),
            {});
}

void TRNotificationWindow::showTextMessage(const QString& text, bool)
{
    deliver(TRFolders::productName(), text, {{actionKey, awsAction}});
}

void TRNotificationWindow::showTextMessage(const QString& title, const QString& withInformaitveText, const QUrl&,
                                           const QString&, const QString& withActionName)
{
    hide();
    deliver(title, withInformaitveText, {{actionKey, withActionName}},
            russian() ? QStringLiteral("Изменить") : QStringLiteral("Change"));
}

void TRNotificationWindow::showTextMessage(const QString& title, const QString& withInformaitveText,
                                           const QUrl& withUrl, const QString& withPath)
{
    hide();
    deliver(title, withInformaitveText, linkOrFileInfo(withUrl, withPath));
}

void TRNotificationWindow::showTextMessage(const QString& message, const QUrl& withURL, const QString& path)
{
    hide();
    QString text;
    if (!withURL.isEmpty())
        text = russian() ? QStringLiteral("Ссылка в буфере обмена") : tableText(QStringLiteral("TRLinkCopiedString"));
    else if (!path.isEmpty())
        text = russian() ? QStringLiteral("Кликните для просмотра в папке")
                         : tableText(QStringLiteral("TROpenFilesFolder"));
    deliver(message, text, linkOrFileInfo(withURL, path));
}

void TRNotificationWindow::showTextMessage(const QString& message, const QUrl& withURL)
{
    showTextMessage(message, withURL, QString());
}

void TRNotificationWindow::showTextMessage(const QString& message, const QString& withPath)
{
    showTextMessage(message, QUrl(), withPath);
}

void TRNotificationWindow::showTextMessageToOpenEditorFromicloud(const QString& text, const QString& withFilePath)
{
    hide();
    if (withFilePath.isEmpty()) {
        deliver(TRFolders::productName(), QString(), {});
        return;
    }
    deliver(TRFolders::productName(), text, {{typeKey, openImageEditorWithPathicloud}, {pathKey, withFilePath}});
}

void TRNotificationWindow::showSuccessMessage(const QString& title, const QUrl& link)
{
    hide();
    QString text;
    switch (m_environment.afterUploadCopyLink ? m_environment.afterUploadCopyLink() : 1) {
    case 0:
        text = russian() ? QStringLiteral("Нажмите, чтобы открыть ссылку в браузере")
                         : tableText(QStringLiteral("TRLinkNotCopiedString"));
        break;
    case 3:
        text = russian() ? QStringLiteral("Изображение скопировано в буфер")
                         : tableText(QStringLiteral("TRImageCopiedString"));
        break;
    default:
        text = russian() ? QStringLiteral("Cсылка скопирована в буфер обмена")
                         : tableText(QStringLiteral("TRLinkCopiedString"));
        break;
    }
    deliver(title, text, {{typeKey, successMessage}, {linkKey, link.toString(QUrl::FullyEncoded)}});
}

void TRNotificationWindow::showSuccessMessage(const QString& title, const QUrl& link, QObject*)
{
    showSuccessMessage(title, link, QUrl());
}

void TRNotificationWindow::showSuccessMessage(const QString& destinationTitle, const QUrl& link, const QUrl& button)
{
    hide();
    // The text says what is on the clipboard: a team upload copies its link only when the
    // after-upload setting asks for a link.
    const auto copy = m_environment.afterUploadCopyLink ? m_environment.afterUploadCopyLink() : 1;
    QString said;
    if (copy == 1 || copy == 2)
        said = russian() ? QStringLiteral("Ссылка в буфере обмена") : tableText(QStringLiteral("TRLinkCopiedString"));
    else
        said = russian() ? QStringLiteral("Нажмите, чтобы открыть ссылку в браузере")
                         : tableText(QStringLiteral("TRLinkNotCopiedString"));
    QVariantMap info{{typeKey, successMessage}, {linkKey, link.toString(QUrl::FullyEncoded)}};
    QString buttonTitle;
    if (!button.isEmpty() && button != link) {
        info.insert(urlButtonKey, button.toString(QUrl::FullyEncoded));
        buttonTitle = russian() ? QStringLiteral("Открыть в Slack") : QStringLiteral("Open in Slack");
    }
    deliver(sharedTitle(destinationTitle), destinationTitle + QChar(u'\r') + said, info, buttonTitle);
}

QString TRNotificationWindow::sharedTitle(const QString& destinationTitle) const
{
    QString title = tableText(QStringLiteral("TRSharedTo"));
    if (destinationTitle.contains(QLatin1Char('@')))
        title = russian() ? QStringLiteral("Отправлено") : tableText(QStringLiteral("TRSharedWith"));
    if (destinationTitle.contains(QLatin1String("team cloud")))
        title = QStringLiteral("Uploaded to");
    if (destinationTitle.contains(QStringLiteral("Облако команды")))
        title = QStringLiteral("Загружено в");
    return title;
}

void TRNotificationWindow::showRateUsMessage()
{
    hide();
    deliver(russian() ? QStringLiteral("Нравится Tavrilen?") : QStringLiteral("Like Tavrilen?"),
            russian() ? QStringLiteral("Оставьте свой отзыв") : QStringLiteral("Leave us a review"),
            {{typeKey, rateUs}, {urlKey, m_environment.rateUsPage.toString(QUrl::FullyEncoded)}});
}

void TRNotificationWindow::showProblem(const QString& title, const QString& text, const QString& path)
{
    showTextMessage(title, text, QUrl(), path);
}

void TRNotificationWindow::showTavrilenErrorWithTitle(const QString& title, const QJsonObject& json)
{
    // The service's code is shown as an unsigned number, as it always was.
    const auto code = static_cast<unsigned long>(trIntegerValue(json.value(QStringLiteral("error"))));
    const QString description = json.value(QStringLiteral("error_description")).toVariant().toString();
    showMessageWithTitle(title, QStringLiteral("%1 (%2)").arg(code).arg(description));
}

void TRNotificationWindow::showErrorWithTitle(const QString& title, const std::optional<QString>& description,
                                              bool openLogs)
{
    if (!openLogs) {
        showMessageWithTitle(title, description.value_or(QString()));
        return;
    }
    const QString text = description ? *description : tableText(QStringLiteral("Check the log"));
    const QString logPath = m_environment.errorLogPath ? m_environment.errorLogPath() : QString();
    showTextMessage(title, text, QUrl::fromLocalFile(logPath), QString());
}

void TRNotificationWindow::showNSWithTitle(const QString& title, const TRError& error, bool openLogs)
{
    QString shownTitle = title;
    QString text = error.localizedDescription();
    if (text.isEmpty()) {
        shownTitle = TRFolders::productName();
        text = title;
    }
    if (openLogs) {
        const QString logPath = m_environment.errorLogPath ? m_environment.errorLogPath() : QString();
        showTextMessage(shownTitle, text, QUrl::fromLocalFile(logPath), QString());
        return;
    }
    showMessageWithTitle(shownTitle, text);
}

void TRNotificationWindow::showNSWithTitle(const QString& title, const std::exception& exception, bool openLogs)
{
    QString text = QString::fromUtf8(exception.what());
    if (text.contains(QLatin1String("Accounting.uploadLimit")) && text.contains(trEvernoteUserException))
        text = QStringLiteral("Reached monthly upload limit for the Evernote service.");
    if (m_environment.cancelProgress)
        m_environment.cancelProgress();
    if (openLogs) {
        const QString logPath = m_environment.errorLogPath ? m_environment.errorLogPath() : QString();
        showTextMessage(title, text, QUrl::fromLocalFile(logPath), QString());
        return;
    }
    showMessageWithTitle(title, text);
}
