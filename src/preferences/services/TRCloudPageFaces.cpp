#include "preferences/services/TRCloudPageFaces.h"

#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "foundation/TRLogManager.h"
#include "upload/TROAuthRegistration.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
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

TRProgressJobs::Job signInJob(const TRUploadEnvironment& uploads, std::function<void()> cancel)
{
    if (!uploads.progressJobs)
        return nullptr;
    return uploads.progressJobs->begin(QStringLiteral("Authenticating"), QString(), std::move(cancel));
}

void tellNoRegistration(const TRUploadEnvironment& uploads, const QString& service, const QStringList& settings,
                        bool russian)
{
    const QString text = TROAuthRegistration::missingText(service, settings, russian);
    if (uploads.log)
        uploads.log->addError(service + QStringLiteral(" sign-in"), text, std::nullopt, TR_LOG_ORIGIN);
    if (TRUploadNotices* notices = uploads.notices ? uploads.notices() : nullptr)
        notices->showTextMessage(text);
}

} // namespace TRCloudPageFaces
