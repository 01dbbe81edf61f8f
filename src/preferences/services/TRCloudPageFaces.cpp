#include "preferences/services/TRCloudPageFaces.h"

#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "widgets/TREditorTextButton.h"

#include <QAbstractButton>
#include <QTextEdit>

namespace TRCloudPageFaces {

TRServiceOAuthView* signInBlock(QWidget& page, QSize size, const QString& title, const QString& feature,
                                std::function<void()> login)
{
    auto* block = new TRServiceOAuthView(QRect(QPoint(), size), title, &page);
    block->featureView()->setPlainText(feature);
    QObject::connect(block->authButton(), &QAbstractButton::clicked, &page, std::move(login));
    block->hide();
    return block;
}

void showSignedOut(TRServiceOAuthView& signIn, TRDirectoryChooserView& chooser, TRServiceLogoutLine* line)
{
    chooser.hide();
    signIn.show();
    if (line) {
        line->setUsername(QString());
        line->setLogged(false);
        line->hide();
    }
}

void showSignedIn(TRServiceOAuthView& signIn, TRDirectoryChooserView& chooser, TRServiceLogoutLine* line,
                  const QString& account)
{
    signIn.hide();
    chooser.show();
    if (line) {
        line->setUsername(account);
        line->setLogged(true);
        line->show();
    }
}

} // namespace TRCloudPageFaces
