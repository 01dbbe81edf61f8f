#pragma once

#include "app/TRCaptureWiring.h"
#include "app/TRCloudAccountsWiring.h"
#include "app/TREditingWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRNoticesWiring.h"
#include "app/TRRecordingWiring.h"
#include "app/TRShellWiring.h"
#include "app/TRUploadsWiring.h"
#include "shell/TRRoles.h"

// The composition root: the one place that builds the program's process-wide objects, one wiring
// unit per subsystem in the order of the members below, each over the units before it. The units
// register the few objects that lower layers still reach through instance(), and hand every part
// the roles the others play (TRRoles). A part that is not built yet plays nothing: its role stays
// none, and the commands that need it are shown disabled.
//
// main() makes one once the application object exists, then runs the delegate's start-up.
class TRApplication {
public:
    TRApplication();
    ~TRApplication();
    TRApplication(const TRApplication&) = delete;
    TRApplication& operator=(const TRApplication&) = delete;

    TRAppDelegate& delegate() { return m_shell.delegate; }

private:
    // The parts the shell reaches through their roles, filled in as each unit is built.
    TRRoles m_roles;
    TRFoundationWiring m_foundation;
    TRCaptureWiring m_capture{m_foundation, m_shell};
    TRNoticesWiring m_notices{m_foundation, m_capture, m_shell};
    TRUploadsWiring m_uploads{m_foundation, m_notices, m_cloud, m_editing, m_recording, m_roles};
    TRCloudAccountsWiring m_cloud{m_foundation, m_capture, m_notices, m_uploads, m_shell, m_roles};
    TREditingWiring m_editing{m_foundation, m_notices, m_uploads, m_cloud, m_shell, m_roles};
    TRRecordingWiring m_recording{m_foundation, m_capture, m_notices, m_uploads, m_cloud, m_editing, m_shell, m_roles};
    TRShellWiring m_shell{m_foundation, m_capture, m_notices, m_uploads, m_cloud, m_recording, m_roles};
};
