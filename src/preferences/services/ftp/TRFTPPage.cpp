// The FTP page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/ftp/TRFTPView.h"

static const TRServicePageRegistration trFTPPageRegistration(u"ftp", &TRServicePageTable::partsPage<TRFTPView>);
