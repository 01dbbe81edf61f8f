#pragma once

#include "preferences/services/TRServerSettingsView.h"

// The WebDAV page: the server page as it is; the test lists the folder.
class TRWebDAVView : public TRServerSettingsView {
public:
    TRWebDAVView(TRAccountPageParts parts, QSize size, QWidget* parent = nullptr);
};
