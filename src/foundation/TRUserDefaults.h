#pragma once

#include "foundation/TRStrings.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>

// Run state kept outside the settings tree (analytics client id, version bookkeeping, prompts),
// under the key names the program has always used. Stored as an INI file beside
// settings.json; a "/" in a key is part of the name, not a group separator.
//
// A file with lines that cannot be read is moved aside as it was when it is opened
// ("<name>.bad-<time>"), and what could be read of it goes to a fresh file: the file works
// again, and nothing the old one held is lost.
class TRUserDefaults {
public:
    explicit TRUserDefaults(const QString& path);
    ~TRUserDefaults();

    QString path() const { return m_path; }
    // Where a damaged file was moved when these defaults were opened; empty when none was.
    QString damagedFileKeptAt() const { return m_damagedFileKeptAt; }

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    // The value when it is a string (or a number written as one); none otherwise.
    std::optional<QString> string(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Writes pending changes and reads changes made by others; false when the file could not
    // be written or read.
    bool sync();
    // Why sync() fails, as a sentence for the user: what stands where the file or its folder
    // belongs, or which of them is read-only.
    QString whyNotWritable(TRStrings::Language language) const;

private:
    void setAsideDamagedFile();
    void replaceDamagedFile(const QList<std::pair<QString, QVariant>>& readable);
    void writeFreshFile(const QList<std::pair<QString, QVariant>>& readable, const QString& path);

    QString m_path;
    QString m_damagedFileKeptAt;
    mutable std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::unique_ptr<QSettings> m_settings;
};
