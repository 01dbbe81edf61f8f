#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TRGoogleDriveSignIn;
class TROAuthSheet;
class TRSettingsManager;
struct TRUploadEnvironment;

// Makes the Account pane's pages of the cloud drives: Yandex Disk (7) and Google Drive (10).
class TRCloudDrivePages {
public:
    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        TRGoogleDriveSignIn& googleDrive;
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        std::function<QString()> yandexClientId;
        // A settings edit to be written.
        std::function<void()> changed;
        bool russian = false;
    };

    explicit TRCloudDrivePages(Environment environment);

    // The page of the service; none for another service.
    QWidget* make(int service, QSize size, QWidget* parent) const;

private:
    Environment m_env;
};
