#pragma once

#include "upload/TRFolderListDelegate.h"
#include "widgets/TRTeamExportRow.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;
class TRContextMenu;
class TRNotificationCenter;
class TRSettingsManager;

// The export menu under the editor's export button: the maker's cloud (with its folders once
// they are known), the upload services that are set up, the shares, and "Others" with the
// services that are not set up yet. Rebuilt each time the editor shows and whenever the upload
// services change; every row sends its command to the editor (the tool bar delegate's upload,
// share and folder commands). It closes when the editor window is resized or Escape is
// pressed in it. Main thread.
class TRImageEditorExportController : public QObject, public TRFolderListDelegate {
    Q_OBJECT
public:
    struct Environment {
        TRSettingsManager& settings;
        // Whether the Google Drive sign-in is signed in.
        std::function<bool()> googleDriveSignedIn;
        // Asks for the folders of the maker's cloud; foldersLoaded answers, at once or later.
        std::function<void(TRFolderListDelegate*)> loadFolderList;
        // "Update Upload services" rebuilds the menu; none: nothing is watched.
        TRNotificationCenter* notifications = nullptr;
        // What the rows do: upload to a service, share, upload into a folder of the maker's cloud.
        std::function<void(int service)> uploadToService;
        std::function<void(int share)> shareToService;
        std::function<void(const QString& folderId)> uploadToTavrilenFolder;
        // The team-sharing rows, one per account, at the top of the menu; none: no team rows.
        std::function<TRTeamExportRows()> teamRows = {};
    };

    explicit TRImageEditorExportController(Environment environment);
    ~TRImageEditorExportController() override;

    void populateExport();
    void foldersLoaded(const QJsonArray& folders) override;
    // Shows the menu with its top-left corner at the point, kept on the parent's screen.
    void showForWindow(QWidget& parent, const QPoint& below);
    void hide();
    void closeOnEsc() { hide(); }
    bool isVisible() const;
    // The menu of the last rebuild; none before the first.
    TRContextMenu* menu() const;

    // The order in which the services other than the maker's cloud are listed.
    static QList<int> serviceOrder();
    // Where a menu of that size goes for a top-left corner at the point on that screen.
    static QPoint placement(const QSize& menu, const QPoint& below, const QRect& screen);

private:
    void populateShareService(TRContextMenu& menu, int share);

    Environment m_env;
    QPointer<TRContextMenu> m_window;
    QPointer<TRContextMenu> m_trFolders;
    // Escape in the editor window closes the menu once it has been shown.
    bool m_closesOnEsc = false;
};
