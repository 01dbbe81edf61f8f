#pragma once

#include "upload/services/icloud/TRSyncedFolder.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Puts an item into the synced folder's chosen folder: a file (copied) or bytes (written) under
// the item's name. The destination folder is made when missing; a file of that name there is
// replaced only once the new one is complete. The copy runs off the main thread; the outcome
// comes back on the thread of the context object.
class TRUploadiCloud {
public:
    struct Item {
        QString sourceFile; // copied when set
        QByteArray data; // written otherwise
        QString name;
    };
    struct Result {
        bool ok = false;
        QString path; // the file written
        QString error; // why not, for the user
        bool notChosen = false;
    };

    static void upload(const TRSyncedFolder::Location& location, Item item, QObject* context,
                       std::function<void(const Result&)> done);
    // The copy itself, on the caller's thread.
    static Result put(const QString& folder, const Item& item);
};
