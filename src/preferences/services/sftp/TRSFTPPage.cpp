// The SFTP page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/sftp/TRSFTPView.h"

static const TRServicePageRegistration trSFTPPageRegistration(u"sftp", &TRServicePageTable::partsPage<TRSFTPView>);
