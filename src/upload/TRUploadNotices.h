#pragma once

#include "foundation/TRError.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// What the upload pipeline tells the user through the notification window. The shell's
// notification window implements it; the program hands it to the pipeline.
class TRUploadNotices {
public:
    virtual ~TRUploadNotices() = default;

    // A notification titled with the program's name.
    virtual void showTextMessage(const QString& text) = 0;
    // The same, and a click opens the preferences on the Amazon S3 account's page.
    virtual void showTextMessage(const QString& text, bool andOpenPreferencesWindowOnAccounts)
    {
        (void)andOpenPreferencesWindowOnAccounts;
        showTextMessage(text);
    }
    // The upload-success notification; a click opens the link.
    virtual void showSuccessMessage(const QString& title, const QUrl& link) = 0;
    // An error reply of the maker's API: its code and description (none: not a JSON reply).
    virtual void showTavrilenErrorWithTitle(const QString& title, const QJsonObject& json) = 0;
    // Hides the message window under the status item, where there is one.
    virtual void hide() = 0;
    // A failure with its error; with openLogs a click shows the error log.
    virtual void showNSWithTitle(const QString& title, const TRError& error, bool /*openLogs*/)
    {
        showTextMessage(QStringLiteral("%1:\n%2").arg(title, error.description));
    }
};
