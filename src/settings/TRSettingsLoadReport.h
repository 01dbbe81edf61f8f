#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// What a load of the settings (settings.json, or the old settings.cfg) refused, for the
// activity log. While a report is open on a thread, every value an item of the tree refuses
// there leaves a line naming the setting's path, the value and why; outside a load the items
// only write their console lines.
class TRSettingsLoadReport {
public:
    // Opens the report on this thread; it closes with the object.
    TRSettingsLoadReport();
    ~TRSettingsLoadReport();
    TRSettingsLoadReport(const TRSettingsLoadReport&) = delete;
    TRSettingsLoadReport& operator=(const TRSettingsLoadReport&) = delete;

    // "Setting "Advanced/JPEG Quality" kept its value and refused 40: it is outside 50 to 100".
    const QStringList& lines() const { return m_lines; }

    // The item of the key refused the value; `why` completes the line.
    static void refused(const QString& key, const QJsonValue& value, const QString& why);
    static void refused(const QString& key, qint64 value, const QString& why);

    // A complex item names itself while its children restore, so that lines carry the path.
    class Scope {
    public:
        explicit Scope(const QString& key);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_entered = false;
    };

private:
    void add(const QString& key, const QString& value, const QString& why);

    TRSettingsLoadReport* m_outer;
    QStringList m_path;
    QStringList m_lines;
};
