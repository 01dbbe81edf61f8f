// The WebDAV page joins the Account pane.
#include "preferences/services/TRServicePageTable.h"
#include "preferences/services/webdav/TRWebDAVView.h"

static const TRServicePageRegistration trWebDAVPageRegistration(u"webdav",
                                                                &TRServicePageTable::partsPage<TRWebDAVView>);
