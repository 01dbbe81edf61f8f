#pragma once

#include <QString>

namespace tavrilen::test {

// Locks and unlocks the headless desktop's login keyring as its owner would, without a prompt.
bool lockLoginKeyring();
bool unlockLoginKeyring(const QString& password = QStringLiteral("headless"));

// Unlocks the throw-away desktop's keyring and deletes every item of the program's from it, so
// that a case meets the keyring a new user's would, whatever earlier cases of the same desktop
// stored. Outside the throw-away desktop (a person's own keyring) nothing is touched. Answers
// whether the program's items are gone (or left alone there).
bool forgetProgramsSecrets();

// Runs secret-tool with the arguments; answers its standard output, and its exit code.
QString secretTool(const QStringList& arguments, int* exitCode = nullptr);

} // namespace tavrilen::test
