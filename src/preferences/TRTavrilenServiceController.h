#pragma once

#include "preferences/TROAuthContinuation.h"
#include "preferences/TRSettingsPane.h"

#include <functional>
#include <map>

class QPushButton;
class TRBackSFTPView;
class TRDefaultBackView;
class TRNotificationCenter;
class TRServiceBackView;
class TRServiceChooser;
class TRSettingsManager;

// The Account pane: the service chooser on the left and, on the right, the page of one upload
// destination in the frame its kind of service shares: the storage frame (SFTP, FTP, WebDAV),
// the Amazon S3 frame, the maker's frame, or the cloud services' frame. Every page is made once,
// hidden, with the pane; the frame's "Make default" makes the shown service the default upload
// destination.
class TRTavrilenServiceController : public TRSettingsPane, public TROAuthContinuation {
public:
    static constexpr int chooserWidth = 118;
    static constexpr int chooserWidthRussian = 138;
    // The storage and maker frames, and the right-hand side while one of them shows.
    static constexpr int storageWidth = 414;
    static constexpr int storageHeight = 406;

    struct Environment {
        TRSettingsManager& settings;
        TRNotificationCenter* notifications = nullptr;
        // The page of a service, made at the given size inside the given frame (the pane puts it
        // in its place); none gives the page that says it is not there yet. A page may answer
        // TRServiceViewProtocol (cloud pages: the sign-out line) and TRCredentialsPage (reload
        // when shown, flush when left).
        std::function<QWidget*(int service, QSize size, QWidget* parent)> makePage;
        bool russian = false;
        // The team-sharing page of the pane's "Team" tab, made at the given size; none: no tabs.
        std::function<QWidget*(QSize size, QWidget* parent)> makeTeamPage = {};
    };

    TRTavrilenServiceController(Environment environment, QSize paneSize, QWidget* parent = nullptr);
    ~TRTavrilenServiceController() override;

    // Shows the current service's page afresh, on a later turn of the event loop.
    void restore() override;
    void restoreWithSelectedService(int service) override;
    // The configured marks of the chooser.
    void restoreTunes();
    // The browser sign-ins' answers, passed on unchanged to the Dropbox, Evernote and Box pages,
    // whichever page is shown.
    bool dropboxContinueAuthWithToken(const QString& token) override;
    bool evernoteContinueAuthWithVerifier(const QString& verifier) override;
    bool boxComContinueAuthWithState(const QString& state, const QString& code) override;

    int service() const { return m_service; }
    QWidget* pageForService(int service) const;
    TRServiceChooser* chooser() const { return m_chooser; }
    // The frames; the S3 page sets what the S3 frame's "Clear" does.
    TRServiceBackView* serviceFrame() const { return m_serviceFrame; }
    TRBackSFTPView* sftpFrame() const { return m_sftpFrame; }
    TRBackSFTPView* s3Frame() const { return m_s3Frame; }
    TRBackSFTPView* makerFrame() const { return m_makerFrame; }
    // Holds the maker's sign-in block inside the maker's frame.
    TRDefaultBackView* makerLoginHolder() const { return m_makerLoginHolder; }
    // The frame shown now, its service's name and its "Make default" button.
    QWidget* shownFrame() const;
    QString shownServiceName() const;
    QPushButton* makeDefaultButton() const;
    // The title (or name) a service's page is shown under (numbers without a page: the maker's).
    static QString titleForService(int service);
    // The page size a service's page is made at.
    QSize pageSizeForService(int service) const;
    // The "Team" tab: the team-sharing page in place of the upload services' frames.
    void showTeamTab(bool team);
    bool teamTabShown() const { return m_teamShown; }
    QWidget* teamPage() const { return m_teamPage; }
    static constexpr int tabStripHeight = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showCurrent();
    void makeTeamTab();
    void placeTabStrip();
    int pageService() const;
    int paneHeight() const;
    void leavePage(int service);

    Environment m_env;
    TRServiceChooser* m_chooser;
    QWidget* m_container;
    TRBackSFTPView* m_sftpFrame;
    TRBackSFTPView* m_s3Frame;
    TRBackSFTPView* m_makerFrame;
    TRDefaultBackView* m_makerLoginHolder;
    TRServiceBackView* m_serviceFrame;
    std::map<int, QWidget*> m_pages;
    int m_service;
    int m_cloudWidth;
    int m_paneHeight;
    QWidget* m_teamPage = nullptr;
    QWidget* m_tabStrip = nullptr;
    bool m_teamShown = false;
};
