#pragma once

#include <QString>

// The Box texts shown to the user, in the system's language.
namespace TRBoxComTexts {

QString notSignedIn();
// Box refused the stored sign-in: the account was cleared.
QString signInRefused();
QString refreshFailed(const QString& reason);
QString uploadFailed(const QString& reason);
QString sharedLinkFailed(const QString& reason);

} // namespace TRBoxComTexts
