#pragma once

#include <QString>

#include <optional>

class TRiCloudDriveAccount;

// Where items for the synced folder go: the folder the user chose, and inside it the folder
// stored as the account's relative path ("/" for the synced folder itself, "/Work/2019%20Q1/"
// for a folder inside Work, percent-encoded, ending with "/"). A stored path is canonicalised
// and refused when it would leave the synced folder, by ".." or through a link.
namespace TRSyncedFolder {

struct Location {
    // The absolute destination folder; empty when there is none, and then `error` says why.
    QString folder;
    QString error;
    // No synced folder is chosen at all (the user is told how to choose one).
    bool notChosen = false;
};

// The relative path in its one written form ("/" or "/A/B%20C/"); none when a component is
// ".." or "." or decodes to something holding "/" or a NUL character.
std::optional<QString> canonicalRelativePath(const QString& stored);
// The relative path of a folder below the base (its canonical form); none when the folder is
// not the base or inside it.
std::optional<QString> relativePathOf(const QString& base, const QString& folder);
// The base joined with the relative path; refused when the relative path is refused or the
// joined folder, once links are followed, is outside the base. The folder need not exist.
Location locate(const QString& base, const QString& relative, bool russian = false);
// The account's destination. An older setting that named the folder itself as its absolute path
// (no synced folder chosen) still works.
Location locate(const TRiCloudDriveAccount& account, bool russian = false);

} // namespace TRSyncedFolder
