#pragma once

#include <QSize>
#include "upload/TRProgressJobs.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TRDirectoryChooserView;
class TRServiceLogoutLine;
class TRServiceOAuthView;
struct TRUploadEnvironment;

// The two faces every cloud service's page in the Account pane shows: the browser sign-in block
// while signed out; the remote folder chooser while signed in, with the frame's sign-out line
// naming the account.
namespace TRCloudPageFaces {

// The sign-in block over the whole page, hidden until the page knows it is signed out; its
// button runs login.
TRServiceOAuthView* signInBlock(QWidget& page, QSize size, const QString& title, const QString& feature,
                                std::function<void()> login);
void showSignedOut(TRServiceOAuthView& signIn, TRDirectoryChooserView& chooser, TRServiceLogoutLine* line);
void showSignedIn(TRServiceOAuthView& signIn, TRDirectoryChooserView& chooser, TRServiceLogoutLine* line,
                  const QString& account);
// The sign-in on the progress line ("Authenticating") while the handle lives; Cancel there runs
// cancel. None without a progress line.
TRProgressJobs::Job signInJob(const TRUploadEnvironment& uploads, std::function<void()> cancel);
// A sign-in asked for in a build without the service's registration: the user reads which
// settings take one (and the log keeps it); nothing is opened.
void tellNoRegistration(const TRUploadEnvironment& uploads, const QString& service, const QStringList& settings,
                        bool russian);

} // namespace TRCloudPageFaces
