#pragma once

#include <QString>

// Names of the notifications that the sign-in to the maker's service posts.
namespace TRNotificationName {
// A text for the login form's error line; user info "message".
inline const QString sendErrorToLoginUI = QStringLiteral("send error to login UI");
// A registration went through; user info "message".
inline const QString sendSuccessToLoginUI = QStringLiteral("send success to login UI");
inline const QString userRegisteredTavrilen = QStringLiteral("user registered tavrilen");
inline const QString reloadFolders = QStringLiteral("reload folders");
inline const QString showOrHideLoginButtonsAtFolderUI = QStringLiteral("show or hide login buttons at folder UI");
inline const QString refreshTavrilenLoginView = QStringLiteral("refresh tavrilen login view");
// The user info key of the texts above.
inline const QString loginMessageKey = QStringLiteral("message");
} // namespace TRNotificationName
