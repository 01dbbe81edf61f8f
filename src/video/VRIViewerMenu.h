#pragma once

#include "widgets/TRTavrilenMenu.h"

class VRIViewerMenuDelegate;

// The video viewer's menu bar: the application's menus with the viewer's commands added (File:
// New, Close, Save, Upload, E-mail; Edit: the title; Controls: play/pause and back to the
// start), each with its shortcut, all sent to the viewer.
class VRIViewerMenu : public TRTavrilenMenu {
    Q_OBJECT
public:
    VRIViewerMenu(VRIViewerMenuDelegate& delegate, TRApplicationMenuActions* actions, QWidget* parent = nullptr);

    // The "VRIViewerMenu" string table's text of the key.
    static QString localizeC(const QString& key);

    QMenu* fileMenuOfBar() const { return fileMenu; }
    QMenu* editMenuOfBar() const { return editMenu; }
    QMenu* controlsMenu() const { return m_controlsMenu; }
    QAction* uploadToiCloudItem() const { return fileUploadToiCloud; }

private:
    VRIViewerMenuDelegate& m_delegate;
    QAction* m_fileNewItem;
    QAction* m_fileCloseItem;
    QAction* m_fileSaveItem;
    QAction* m_fileUploadItem;
    QAction* m_fileEmailItem;
    QAction* m_editChangeTitleItem;
    QAction* m_editChangeTitleDivider;
    QMenu* m_controlsMenu;
};
