#pragma once

#include <QString>

namespace tavrilen::test {

// Locks and unlocks the headless desktop's login keyring as its owner would, without a prompt.
bool lockLoginKeyring();
bool unlockLoginKeyring(const QString& password = QStringLiteral("headless"));

// Runs secret-tool with the arguments; answers its standard output, and its exit code.
QString secretTool(const QStringList& arguments, int* exitCode = nullptr);

} // namespace tavrilen::test
