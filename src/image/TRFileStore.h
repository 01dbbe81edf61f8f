#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TRLogManager;
class TRScheduler;

// The file manager's files and folders: folders made with their parents, files replaced
// atomically, new files under names made unique ("(1)" ... "(255)", then a time stamp) or in a
// private folder of their own, folders emptied, old handed-out files removed. Failures are
// logged and handed back as the file manager's errors.
class TRFileStore {
public:
    // The numbered, then time-stamped names of a base name and extension, by attempt; none
    // once all were tried.
    using Names = std::function<std::optional<QString>(int attempt)>;

    // log: where failures and clean-ups are written (none: nowhere); clock: the time stamps of
    // names past the numbered ones (none: the system clock).
    TRFileStore(TRLogManager* log, TRScheduler* clock);

    // Creates the folder with its parents; a failure is logged and, when asked, handed back.
    bool makeFolder(const QString& folder, TRError* failure = nullptr) const;
    // The path's folder (its parent when the path has an extension) exists or was made.
    bool createDirsForPath(const QString& path) const;
    std::optional<QString> saveData(const QByteArray& data, const QString& path, TRError* error) const;
    std::optional<QByteArray> readData(const QString& path) const;
    // Nothing when the file cannot be read or is not UTF-8.
    std::optional<QString> readText(const QString& path) const;
    bool cleanDirectory(const QString& path) const;
    // A new private (0700) folder inside the parent, which is made when missing.
    std::optional<QString> privateFolder(const QString& parent, TRError* error) const;
    Names uniqueNames(const QString& base, const QString& extension) const;
    // Writes the data as "name.extension" (name sanitised) in the folder, numbered when asked;
    // an empty folder: in a new private folder inside privateParent. Nothing is logged: the
    // failure says why.
    std::optional<QString> writeNamed(const QByteArray& data, const QString& extension, const QString& folder,
                                      const QString& privateParent, const QString& name, bool numbered,
                                      TRError* failure) const;
    // Removes what the folder holds that has not changed for keepDays. The count removed.
    int removeOlderThan(const QString& path, int keepDays) const;

    // See TRFileManager::safeFileName and removeUnfinishedExports.
    static QString safeFileName(const QString& name);
    static int removeUnfinishedExports(const QString& unfinishedDir);

    void logError(const TRError& error, const QString& from) const;
    void logActivity(const QString& text, const QString& from) const;

private:
    TRLogManager* m_log = nullptr;
    TRScheduler* m_clock = nullptr;
};
