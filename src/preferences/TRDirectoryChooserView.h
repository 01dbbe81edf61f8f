#pragma once

#include "upload/TRProgressJobs.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TRRemoteFolderLister;

// The signed-in face of a cloud page: the service's title, an edit/save button, a path bar
// (back, refresh, the path shown) and a one-column table of the folders inside it. Locked (view
// mode) until the user presses edit; then the user browses and presses save to keep the folder
// shown. The page lists the folders through its lister and stores what is saved.
class TRDirectoryChooserView : public QWidget {
public:
    struct Environment {
        TRRemoteFolderLister& lister;
        // The user saved: the folder to keep.
        std::function<void(const QString& path)> saved;
        // The path field is never editable (a service whose paths the user cannot type).
        bool readOnlyPath = false;
        // "Back" shows the parent with its trailing slash ("/a/b" gives "/a/").
        bool parentWithSlash = false;
        // The picture of each row: "treeView_folder", or "treeView_notebook" for notebooks.
        QString rowImage = QStringLiteral("treeView_folder");
        // A click opens the row's folder; a one-level list (notebooks) only selects the row.
        bool rowsOpen = true;
    };
    // What a row without a name shows.
    static QString unnamedFolderTitle();

    TRDirectoryChooserView(const QString& title, Environment environment, QWidget* parent = nullptr);
    ~TRDirectoryChooserView() override;

    // Listings show on the progress line as loading the object ("folder list", "notebook list"),
    // where Cancel ends them as cancelled.
    void setProgressJobs(TRProgressJobs* jobs, const QString& object);
    // Shows the folder (view mode keeps it locked) and lists it.
    void setPath(const QString& path);
    QString path() const { return m_path; }
    // Switches to edit mode (browsing) or back to view mode.
    void edit();
    void save();
    bool isEditing() const { return m_editing; }
    // The folder names listed, in order (as the service names them); the last listing's error,
    // if any.
    QStringList folders() const;
    QString error() const { return m_error; }
    bool isListing() const { return m_listing; }

    QToolButton* saveEditButton() const { return m_saveEdit; }
    QToolButton* backButton() const { return m_back; }
    QToolButton* refreshButton() const { return m_refresh; }
    QLineEdit* pathField() const { return m_pathField; }
    QListWidget* tableView() const { return m_table; }
    QWidget* overlayView() const { return m_overlay; }

    static QString parentPath(const QString& path);
    static QString slashedParentPath(const QString& path);
    static QString childPath(const QString& path, const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list();
    void applyMode();
    void enter(QListWidgetItem* item);
    void layoutControls();
    void saveClicked();
    void applyLooks();

    Environment m_env;
    QLabel* m_title;
    QToolButton* m_saveEdit;
    QToolButton* m_back;
    QToolButton* m_refresh;
    QLineEdit* m_pathField;
    QListWidget* m_table;
    QWidget* m_overlay;
    QLabel* m_errorLine;
    QString m_path = QStringLiteral("/");
    QString m_error;
    bool m_editing = false;
    bool m_listing = false;
    // Save was pressed over a typed path: the path is kept once its listing succeeds.
    bool m_saveWhenListed = false;
    bool m_dark = false;
    bool m_secondClick = false;
    TRProgressJobs* m_jobs = nullptr;
    // The running listing's place on the progress line.
    std::shared_ptr<TRProgressJobs::Job> m_listingJob;
    QString m_listingObject = QStringLiteral("folder list");
    // Answers of a listing that a later one replaced are dropped.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};
