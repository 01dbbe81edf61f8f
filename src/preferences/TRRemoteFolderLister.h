#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the remote folder chooser asks of the service page that owns it: the folders inside a
// path of the service (notebooks for a note service). Paths are "/"-separated, "/" the root.
class TRRemoteFolderLister {
public:
    // folders: the names inside the path; error: empty when the listing worked.
    using Reply = std::function<void(const QStringList& folders, const QString& error)>;

    virtual ~TRRemoteFolderLister() = default;
    // Lists the folders inside the path and answers once, on the main thread.
    virtual void listFolders(const QString& path, Reply reply) = 0;
    // The user opens the folder at that row of the parent's last listing, which becomes the
    // child path: a service whose folders are known by id (two may share a name) keeps which
    // one it is.
    virtual void willEnter(const QString& parent, int row, const QString& child)
    {
        (void)parent;
        (void)row;
        (void)child;
    }
};
