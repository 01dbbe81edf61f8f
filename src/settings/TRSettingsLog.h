#pragma once

#include <QLoggingCategory>
#include <QString>

// Console lines of the settings tree ("tavrilen.settings"). A refused value is worth a line
// for whoever reads the console, never an error for the user.
Q_DECLARE_LOGGING_CATEGORY(lcTRSettings)

namespace TRSettingsLog {
void console(const QString& message);
} // namespace TRSettingsLog
