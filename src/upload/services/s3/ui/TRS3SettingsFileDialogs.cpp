#include "upload/services/s3/ui/TRS3SettingsFileDialogs.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/s3/TRS3SettingsFile.h"
#include "upload/services/s3/TRS3WithCredsExport.h"
#include "upload/services/s3/ui/TRS3PasswordPrompt.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {

bool russian()
{
    return TRStrings::getSystemLanguage() == 1;
}

// The password, asked until one is given; none when the user cancels.
std::optional<QString> askPassword(QWidget* parent, bool saving)
{
    for (;;) {
        TRS3PasswordPrompt prompt(parent);
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        if (!prompt.password().isEmpty())
            return prompt.password();
        QMessageBox::warning(parent, russian() ? QStringLiteral("Предупреждение") : QStringLiteral("Warning"),
                             saving ? (russian() ? QStringLiteral("Введите пароль для защиты данных!")
                                                 : QStringLiteral("Enter the password to protect the sensitive data!"))
                                    : (russian() ? QStringLiteral("Введите пароль для открытия данных!")
                                                 : QStringLiteral("Enter the password to open the sensitive data!")));
    }
}

void tell(const TRS3SettingsFileDialogs::Parts& parts, const QString& text)
{
    if (parts.notices)
        parts.notices->showTextMessage(text);
}

} // namespace

void TRS3SettingsFileDialogs::save(QWidget* parent, const Parts& parts)
{
    parts.settings->flushSettings();
    const QString path = QFileDialog::getSaveFileName(
        parent, russian() ? QStringLiteral("Сохранить настройки AWS S3") : QStringLiteral("Save AWS S3 preferences"),
        QDir::home().filePath(TRS3SettingsFile::suggestedName));
    if (path.isEmpty())
        return;
    const auto password = askPassword(parent, true);
    if (!password)
        return;
    QString error;
    if (!TRS3SettingsFile::write(TRS3WithCredsExport(*parts.settings->accounts()->s3()), path, *password, &error)) {
        parts.log->addError(QStringLiteral("Save S3 settings"), error, std::nullopt, TR_LOG_ORIGIN);
        tell(parts, error);
    }
}

void TRS3SettingsFileDialogs::load(QWidget* parent, const Parts& parts)
{
    for (;;) {
        const QString path = QFileDialog::getOpenFileName(parent,
                                                          russian() ? QStringLiteral("Загрузить настройки AWS S3")
                                                                    : QStringLiteral("Load AWS S3 preferences"),
                                                          QDir::homePath());
        if (path.isEmpty())
            return;
        const auto password = askPassword(parent, false);
        if (!password)
            return;
        const TRS3SettingsFile::Loaded loaded = TRS3SettingsFile::read(path, *password);
        switch (loaded.status) {
        case TRS3SettingsFile::Status::Loaded: {
            QString error;
            if (!TRS3WithCredsExport::applyTo(*loaded.fields, *parts.settings->accounts()->s3(), &error)) {
                parts.log->addError(QStringLiteral("Load S3 settings"), error, std::nullopt, TR_LOG_ORIGIN);
                tell(parts, error);
                return;
            }
            parts.settings->flushSettings();
            parts.notifications->post(QStringLiteral("update s3"));
            return;
        }
        case TRS3SettingsFile::Status::NoAccount:
            return;
        case TRS3SettingsFile::Status::WrongPassword:
            tell(parts,
                 QStringLiteral("Sorry, but you entered wrong password 😢\nPlease, try again or contact the author "
                                "of the file."));
            if (russian())
                tell(parts, QStringLiteral("Был введен не правильный пароль 😢\nПожалуйста, попробуйте еще раз или "
                                           "свяжитесь с автором файла."));
            break;
        case TRS3SettingsFile::Status::Unreadable:
            parts.log->addError(loaded.error, loaded.error, std::nullopt, TR_LOG_ORIGIN);
            tell(parts, QStringLiteral("Failed to load AWS S3 settings.\nPlease, send the feedback with a logs."));
            break;
        }
    }
}
