#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class TRZemlaAccount;
class TRZemlaServiceItem;

// What both team account lists do to sign a team out: the window-modal question ("No" the
// default on Return and Escape), taking the account out of the settings, and its token out of
// the keyring.
namespace TRZemlaSignOut {

// Opens the question over parent's window, worded from the string table; signOut runs on
// "Yes" while parent lives. The box deletes itself once answered.
QMessageBox* ask(QWidget* parent, const QString& table, const std::shared_ptr<TRZemlaAccount>& account,
                 std::function<void()> signOut);

// Takes the account (or an equal one) out of the item's list.
void removeAccount(TRZemlaServiceItem& zemla, const std::shared_ptr<TRZemlaAccount>& account);

// Clears the account's token in the keyring; a keyring that refuses is said through
// showMessage (title, text), when there is one.
void clearToken(TRZemlaAccount& account, const std::function<void(const QString&, const QString&)>& showMessage);

} // namespace TRZemlaSignOut
