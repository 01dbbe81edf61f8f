#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The program's user defaults: run state kept beside the settings tree under fixed key names,
// in a QSettings file (TRFolders::defaultsFile() for the program). A "/" in a key is part of
// the name, not a group separator.
class TRUserDefaults {
public:
    explicit TRUserDefaults(const QString& path);
    ~TRUserDefaults();
    TRUserDefaults(const TRUserDefaults&) = delete;
    TRUserDefaults& operator=(const TRUserDefaults&) = delete;

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // The value when it is a string (or a number written as one); none otherwise.
    std::optional<QString> string(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Writes pending changes to the file; false when it could not be written.
    bool sync();

private:
    static QString escaped(const QString& key);
    std::unique_ptr<QSettings> m_settings;
};
