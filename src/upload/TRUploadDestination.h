#pragma once

#include <QString>

// Where an upload goes: the default upload service, a numbered service, or a folder of the
// maker's cloud (by its id).
struct TRUploadDestination {
    enum Kind { DefaultService, Service, TavrilenFolder };

    Kind kind = DefaultService;
    int service = 0;
    QString folder;

    static TRUploadDestination defaultService() { return {}; }
    static TRUploadDestination toService(int service) { return {Service, service, {}}; }
    static TRUploadDestination toTavrilenFolder(const QString& folder) { return {TavrilenFolder, 0, folder}; }
    bool operator==(const TRUploadDestination&) const = default;
};
