#include "preferences/services/TRCloudDrivePages.h"

#include "preferences/services/googledrive/TRGoogleDriveSettingsView.h"
#include "preferences/services/yandexdisk/TRYaDiskSettingsView.h"
#include "upload/TROAuthSheet.h"

#include <QMessageBox>

TRCloudDrivePages::TRCloudDrivePages(Environment environment)
    : m_env(std::move(environment))
{
}

QWidget* TRCloudDrivePages::make(int service, QSize size, QWidget* parent) const
{
    if (service == 7)
        return new TRYaDiskSettingsView(
            {m_env.settings, m_env.uploads, m_env.makeSheet, m_env.yandexClientId, m_env.changed, m_env.russian}, size,
            parent);
    if (service == 10)
        return new TRGoogleDriveSettingsView(
            {m_env.settings, m_env.googleDrive, m_env.uploads,
             [](QWidget* page, const QString& text) {
                 // Window-modal: the rest of the program goes on while it is shown.
                 auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Google Drive"), text,
                                               QMessageBox::Ok, page ? page->window() : nullptr);
                 alert->setAttribute(Qt::WA_DeleteOnClose);
                 alert->setWindowModality(Qt::WindowModal);
                 alert->show();
             },
             m_env.changed, m_env.russian},
            size, parent);
    return nullptr;
}
