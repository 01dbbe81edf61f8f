#pragma once

#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadObject.h"

#include <QPointer>
#include <QString>

class QPushButton;
class QWidget;
class TRLogManager;
class TRScheduler;
class TRServerManager;
class TRSettingsManager;

// A developer's harness: uploads one test file to each service in turn (the maker's cloud, then
// FTP, WebDAV, S3, Dropbox … CloudApp; SFTP is passed over), moving on when an upload reports
// success or failure. It changes the default upload service as it goes. Part of debug builds
// only; nothing in the program opens it.
class TRAdminTestController : public TRUploadConnectionDelegate {
public:
    TRAdminTestController(TRServerManager& queue, TRSettingsManager& settings, TRScheduler& scheduler,
                          TRLogManager& log, TRUploadObject::Environment objects, const QString& testFile);
    ~TRAdminTestController() override;

    // Once: the harness's window with its one button, in front.
    void activateAdminWindow();
    bool isAdmin() const { return m_isAdmin; }
    QWidget* adminWindow() const { return m_adminWindow; }
    int currentService() const { return m_currentService; }

    void startTestingNetworkServices();
    void startNetworkTest();
    // The service's short name ("sftp", "dropbox"); "Tavrilen" for any other number.
    static QString shortName(int service);

    // TRUploadConnectionDelegate
    void uploadSuccessful() override;
    void uploadFailed() override;
    void uploadWrongCredentials() override { }
    void uploadConnectionRefused() override { }
    void uploadConnectionSuccessful() override { }
    void skipService() { }

private:
    void logLine(const QString& text);

    TRServerManager& m_queue;
    TRSettingsManager& m_settings;
    TRScheduler& m_scheduler;
    TRLogManager& m_log;
    const TRUploadObject::Environment m_objects;
    const QString m_testFile;
    QPointer<QWidget> m_adminWindow;
    QPushButton* m_testAllNetworkServices = nullptr;
    bool m_isAdmin = false;
    int m_currentService = 0;
};
