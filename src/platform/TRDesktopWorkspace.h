#pragma once

#include "platform/TRWorkspace.h"

// URLs through QDesktopServices (the desktop's URL opener, xdg-open's rules); files shown
// through the file manager's org.freedesktop.FileManager1 service, or by opening their folder
// when no file manager offers it.
class TRDesktopWorkspace final : public TRWorkspace {
public:
    bool openURL(const QUrl& url) override;
    void selectFile(const QString& path) override;
};
