#pragma once

#include "app/TRApplicationMenuRole.h"
#include "app/TRImageEditorOnDemand.h"
#include "app/TRImageSaverRole.h"
#include "editor/TRImageEditor.h"
#include "image/ui/TRImageSaver.h"
#include "shell/TRRoles.h"

#include <memory>

class TRCloudAccountsWiring;
class TRFoundationWiring;
class TRNoticesWiring;
class TRShellWiring;
class TRUploadsWiring;

// Editing images: the save panel, the application menu of the editor and the viewer, and the
// image editor made from its library when the first image arrives.
// The units built after it (shell) are reached only once the program runs.
class TREditingWiring {
    TRFoundationWiring& m_foundation;
    TRNoticesWiring& m_notices;
    TRUploadsWiring& m_uploads;
    TRCloudAccountsWiring& m_cloud;
    TRShellWiring& m_shell;
    TRRoles& m_roles;

public:
    TREditingWiring(TRFoundationWiring& foundation, TRNoticesWiring& notices, TRUploadsWiring& uploads,
                    TRCloudAccountsWiring& cloud, TRShellWiring& shell, TRRoles& roles);
    ~TREditingWiring();
    TREditingWiring(const TREditingWiring&) = delete;
    TREditingWiring& operator=(const TREditingWiring&) = delete;

    // The save panel's role; the panel is made when first asked for (it watches the folder it shows).
    TRImageSaverRole imageSaverRole{[this]() -> TRImageSaver& { return imageSaver(); }};
    // The editor's and the viewer's application menu: the status menu's commands by name.
    TRApplicationMenuRole applicationMenu;
    // The image editor; its library, window and engine are loaded when the first image arrives.
    TRImageEditorOnDemand editor;

private:
    std::unique_ptr<TRImageSaver> m_imageSaver;

    // The save panel for images, made when first needed.
    TRImageSaver& imageSaver();
    TRImageEditor::Environment editorEnvironment();
    TRImageEditorExportEnvironment editorExportEnvironment();
};
