#include "preferences/services/TRServicePagesMaker.h"

#include "foundation/TRStrings.h"
#include "preferences/services/TRAccountPages.h"
#include "preferences/services/TRCloudDrivePages.h"
#include "preferences/services/box/TRBoxComSettingsView.h"
#include "preferences/services/cloudapp/TRCloudAppSettingsView.h"
#include "preferences/services/dropbox/TRDropboxSettingsView.h"
#include "preferences/services/evernote/TREvernoteSettingView.h"
#include "upload/TROAuthSheet.h"

TRServicePagesMaker::TRServicePagesMaker(Environment environment)
    : m_env(std::make_shared<Environment>(std::move(environment)))
{
}

QWidget* TRServicePagesMaker::operator()(int service, QSize size, QWidget* parent) const
{
    const Environment& env = *m_env;
    const bool russian = TRStrings::getSystemLanguage() == 1;
    if (service == 9)
        return new TRCloudAppSettingsView({env.settings, env.uploads, env.changed, russian}, size, parent);
    if (service == 6)
        return new TREvernoteSettingView({env.settings, env.uploads, env.makeSheet, env.evernoteConsumerKey,
                                          env.evernoteConsumerSecret, env.changed, russian},
                                         size, parent);
    if (service == 8)
        return new TRBoxComSettingsView({env.settings, env.uploads, env.boxClient, env.makeSheet, env.changed, russian},
                                        size, parent);
    if (service == 5)
        return new TRDropboxSettingsView({env.settings, env.uploads, env.dropbox, env.makeSheet, env.changed, russian},
                                         size, parent);
    if (QWidget* page = TRCloudDrivePages({env.settings, env.uploads, env.googleDrive, env.makeSheet,
                                           env.yandexClientId, env.changed, russian})
                            .make(service, size, parent))
        return page;
    return TRAccountPages({env.settings, env.uploads, env.notices, russian, env.defaultsFile, env.queue, env.facebook})
        .makePage(service, size, parent);
}
