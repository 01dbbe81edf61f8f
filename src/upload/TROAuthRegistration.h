#pragma once

#include <QString>
#include <QStringList>

// A browser sign-in needs the program's registration with the service (its client id), which a
// build is given or the user's defaults hold. Without it nothing is opened: the user reads which
// settings of defaults.conf take one.
namespace TROAuthRegistration {

QString missingText(const QString& service, const QStringList& settings, bool russian);

} // namespace TROAuthRegistration
