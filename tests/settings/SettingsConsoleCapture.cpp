#include "SettingsConsoleCapture.h"

#include <QtGlobal>

#include <cstring>
#include <mutex>

namespace {
std::mutex captureMutex;
QStringList capturedLines;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "tavrilen.settings") == 0) {
        std::lock_guard lock(captureMutex);
        capturedLines << message;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

SettingsConsoleCapture::SettingsConsoleCapture()
{
    std::lock_guard lock(captureMutex);
    capturedLines.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
}

SettingsConsoleCapture::~SettingsConsoleCapture()
{
    qInstallMessageHandler(previousHandler);
    std::lock_guard lock(captureMutex);
    capturedLines.clear();
}

QStringList SettingsConsoleCapture::lines() const
{
    std::lock_guard lock(captureMutex);
    return capturedLines;
}
