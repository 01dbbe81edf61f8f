#pragma once

#include "preferences/TRServicePage.h"
#include "preferences/services/TRAccountPageParts.h"

#include <functional>

class QLabel;
class QPushButton;
class TRDirectoryChooserView;
class TRLocalFolderLister;
class TRServiceOAuthView;

// The synced folder's page (the desktop's stand-in for iCloud Drive): until a synced folder is
// chosen it says what the service does and offers to choose one (for instance a folder a sync
// client keeps); then it shows that folder with a button to change it, and the folder chooser
// over it, where the user picks the folder inside it that items go to. That folder is stored as
// a path relative to the synced folder; one that would leave it is refused.
class TRiCloudSettingsView : public TRServicePage {
public:
    // Asks the user for the synced folder; an empty answer is a cancel.
    using FolderChooser = std::function<QString(QWidget* parent, const QString& startFolder)>;

    TRiCloudSettingsView(TRAccountPageParts parts, QSize size, QWidget* parent = nullptr, FolderChooser chooser = {});

    void reloadCredentials() override;
    void flushCredentials() override;
    // Asks for the synced folder and shows it.
    void chooseSyncedFolder();

    bool isAvailable() const;
    TRDirectoryChooserView* chooser() const { return m_chooser; }
    // "Change…" beside the chosen folder.
    QPushButton* chooseButton() const { return m_choose; }
    QLabel* folderLine() const { return m_folderLine; }
    // The block shown while no folder is chosen: what the service does, and "Choose…".
    TRServiceOAuthView* unavailableView() const { return m_unavailable; }

private:
    void showState();
    void saved(const QString& shownPath);
    void tell(const QString& text);

    TRAccountPageParts m_parts;
    FolderChooser m_folderChooser;
    TRServiceOAuthView* m_unavailable;
    QLabel* m_folderLine;
    QPushButton* m_choose;
    TRLocalFolderLister* m_lister;
    TRDirectoryChooserView* m_chooser;
};
