#pragma once

#include <QByteArray>
#include <QString>

namespace tavrilen::test {

// Makes sure no secret reaches a log: tests register every token, password and signature they
// use, and hand over the texts of their logs before those go; once every test of the program
// has run, the texts and everything the program printed are searched for each secret, and
// each one found fails the run.
namespace SecretWatch {

void addSecret(const QString& secret);
// The text of a log (a file's contents, an entry list) to search at the end.
void archive(const QString& origin, const QByteArray& text);

} // namespace SecretWatch

} // namespace tavrilen::test
