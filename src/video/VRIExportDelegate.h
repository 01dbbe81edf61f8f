#pragma once

#include <QString>

// What the export menu asks of the viewer it serves.
class VRIExportDelegate {
public:
    virtual ~VRIExportDelegate() = default;

    // A numbered upload service, YouTube (12) or the maker's cloud (0).
    virtual void uploadToService(int service) = 0;
    // 1 Facebook, 2 Twitter, 3 e-mail, 4 iCloud Drive.
    virtual void shareToService(int code) = 0;
    // A folder of the maker's cloud, by the id its list gave.
    virtual void uploadToTavrilenFolder(const QString& folder) = 0;
};
