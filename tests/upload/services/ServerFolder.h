#pragma once

#include "upload/conformance/UploadServiceFixture.h"

#include <QList>
#include <QString>

namespace tavrilen::test {

// A fresh folder of its own below a server's root on this machine, where one test's uploads
// land; removed when the object goes. Readable and writable by the server's user.
class ServerFolder {
public:
    // `root` is the server's folder; `owner` the system user the server writes as (none: keep).
    explicit ServerFolder(const QString& root, const QString& owner = {});
    ~ServerFolder();
    ServerFolder(const ServerFolder&) = delete;
    ServerFolder& operator=(const ServerFolder&) = delete;

    // The folder's name below the root, and its full path.
    const QString& name() const { return m_name; }
    QString path() const;
    // Makes a folder below this one (for nested uploads), owned as this one.
    QString makeSubfolder(const QString& relative) const;
    // The files below the folder, oldest first, by their path relative to it; dot files left out.
    QList<UploadServiceFixture::Stored> files() const;
    // The file's SHA-256 as lower-case hexadecimal.
    static QString sha256Of(const QString& path);

private:
    void own(const QString& path) const;

    QString m_root;
    QString m_owner;
    QString m_name;
};

} // namespace tavrilen::test
