#include "editor/TRVelmoraLogger.h"

#include "foundation/TRLogManager.h"

#include <QString>

TRVelmoraLogger::TRVelmoraLogger(TRLogManager& log)
    : m_log(log)
{
}

void TRVelmoraLogger::LogCritical(const std::string& message)
{
    m_log.addError(QStringLiteral("Image Editor"), QString::fromStdString(message), std::nullopt,
                   QStringLiteral("velmora"));
}

void TRVelmoraLogger::LogInformation(const std::string& message)
{
    m_log.addActivity(QString::fromStdString(message), QStringLiteral("velmora"));
}
