// The synced folder's page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/icloud/TRiCloudSettingsView.h"

static const TRServicePageRegistration trICloudPageRegistration(u"icloud",
                                                                &TRServicePageTable::partsPage<TRiCloudSettingsView>);
