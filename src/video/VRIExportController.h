#pragma once

#include "upload/TRFolderListDelegate.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRTeamExportRow.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class VRIExportDelegate;

// The pop-up under the viewer's export arrow: every place a recording can go (the share
// targets, the upload services set up and, under "Others", those not yet, YouTube, and the
// maker's cloud with its folders). Each choice hides the menu and becomes one call on the
// delegate; the controller itself sends nothing. Main thread.
class VRIExportController : public TRFolderListDelegate {
public:
    struct Environment {
        std::function<bool(int service)> isServiceConfigured;
        // Asks the request queue for the folders of the maker's cloud (foldersLoaded answers).
        std::function<void(TRFolderListDelegate* delegate)> loadFolderList;
    };

    explicit VRIExportController(Environment environment);
    ~VRIExportController() override;

    void setExportDelegate(VRIExportDelegate* delegate) { m_exportDelegate = delegate; }
    // The team-sharing rows at the top of the menu; none: no team rows.
    void setTeamRows(std::function<TRTeamExportRows()> rows) { m_teamRows = std::move(rows); }
    // Rebuilds the menu from nothing.
    void populateExport();
    // Shows the menu with its top-left corner at the point (global), kept on the window's screen.
    void showForWindow(QWidget* window, QPoint below);
    void hide();
    bool isVisible() const;
    void closeOnEsc() { hide(); }
    void foldersLoaded(const QJsonArray& folders) override;

    TRContextMenu* menu() const { return m_window; }
    TRContextMenu* others() const { return m_others; }
    TRContextMenu* folders() const { return m_trFolders; }

    // The titles of upload services and share targets; empty for unknown numbers.

private:
    void populateShareService(int code);
    void populateUploadService(TRContextMenu* menu, int service);

    Environment m_env;
    VRIExportDelegate* m_exportDelegate = nullptr;
    std::function<TRTeamExportRows()> m_teamRows;
    QPointer<TRContextMenu> m_window;
    QPointer<TRContextMenu> m_others;
    QPointer<TRContextMenu> m_trFolders;
};
