#include "teamsharing/ui/TRZemlaSignOut.h"

#include "foundation/TRStrings.h"
#include "settings/accounts/TRZemlaServiceItem.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace TRZemlaSignOut {

QMessageBox* ask(QWidget* parent, const QString& table, const std::shared_ptr<TRZemlaAccount>& account,
                 std::function<void()> signOut)
{
    const auto text = [&table](const QString& key) { return TRStrings::text(table, key); };
    auto* question = new QMessageBox(parent->window());
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setIcon(QMessageBox::Question);
    question->setWindowTitle(QStringLiteral("Tavrilen"));
    question->setText(
        text(QStringLiteral("SignOutAlert")).replace(QStringLiteral("%@"), account->teamName().value_or(QString())));
    question->setInformativeText(text(QStringLiteral("SignOutAlertInf")));
    QPushButton* no = question->addButton(QStringLiteral("&") + text(QStringLiteral("No")), QMessageBox::RejectRole);
    QPushButton* yes = question->addButton(QStringLiteral("&") + text(QStringLiteral("Yes")), QMessageBox::AcceptRole);
    // The safe answer is the one Return and Escape give.
    question->setDefaultButton(no);
    question->setEscapeButton(no);
    question->setWindowModality(Qt::WindowModal);
    const QPointer<QPushButton> confirm = yes;
    QObject::connect(question, &QMessageBox::buttonClicked, parent,
                     [signOut = std::move(signOut), confirm](QAbstractButton* clicked) {
                         if (clicked == confirm)
                             signOut();
                     });
    question->open();
    return question;
}

void removeAccount(TRZemlaServiceItem& zemla, const std::shared_ptr<TRZemlaAccount>& account)
{
    auto items = zemla.items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const auto& item) {
                                   auto held = std::dynamic_pointer_cast<TRZemlaAccount>(item);
                                   return held && (held == account || held->isEqual(*account));
                               }),
                items.end());
    zemla.setItems(items);
}

void clearToken(TRZemlaAccount& account, const std::function<void(const QString&, const QString&)>& showMessage)
{
    // Signing out takes the token out of the keyring as well: a signed-out account keeps no secret.
    if (!account.clearAccount().ok() && showMessage)
        showMessage(QStringLiteral("Tavrilen"),
                    TRStrings::getSystemLanguage() == 1
                        ? QStringLiteral("Ключ доступа команды не удалось удалить из связки ключей.")
                        : QStringLiteral("The team's access token could not be removed from the keyring."));
}

} // namespace TRZemlaSignOut
