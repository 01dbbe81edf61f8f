#pragma once

#include "preferences/TRRemoteFolderLister.h"

#include <QObject>

#include <functional>

// Lists the folders inside a folder of the synced folder, on a worker thread (a synced folder
// may be large or on a slow disk), and answers on the main thread. Paths are the chooser's
// ("/" the synced folder, "/Work/2019 Q1" a folder inside Work); a path that leads out of the
// synced folder, by ".." or a link, is refused.
class TRLocalFolderLister : public QObject, public TRRemoteFolderLister {
public:
    explicit TRLocalFolderLister(std::function<QString()> base, QObject* parent = nullptr)
        : QObject(parent)
        , m_base(std::move(base))
    {
    }

    void listFolders(const QString& path, Reply reply) override;

    // The chooser's path in the stored form ("/Work/2019%20Q1/"); none when it is refused.
    static std::optional<QString> storedPath(const QString& shown);
    // The stored path in the chooser's form; none when it is refused.
    static std::optional<QString> shownPath(const QString& stored);

private:
    std::function<QString()> m_base;
};
