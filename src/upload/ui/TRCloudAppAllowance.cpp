#include "upload/ui/TRCloudAppAllowance.h"

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/UploaderProxy.h"

#include <QMessageBox>

TRUploadCloudApp::Fallback trCloudAppAllowance(TRSettingsManager& settings, TRNotificationCenter& notifications,
                                               UploaderProxy& uploads)
{
    return {
        [](std::function<void(bool)> answer) {
            auto* alert = new QMessageBox(QMessageBox::Question,
                                          TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpent")),
                                          TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpent")),
                                          QMessageBox::Ok | QMessageBox::Cancel);
            alert->setObjectName(QStringLiteral("cloudAppSpentAlert"));
            alert->setInformativeText(TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpentDescr")));
            alert->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(alert, &QMessageBox::finished, alert, [alert, answer](int) {
                answer(alert->clickedButton() == alert->button(QMessageBox::Ok));
            });
            alert->open();
        },
        [&settings, &notifications, &uploads](const std::shared_ptr<TRUploadObject>& object) {
            settings.setDefaultUploadService(0);
            settings.flushSettings();
            notifications.post(TRNotificationName::updateUploadServices);
            return uploads.uploadObject(object, 0);
        }};
}
